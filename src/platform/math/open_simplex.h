#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

// Smooth 2D gradient noise (OpenSimplex), with values in about -1..1, summed over octaves into a
// fractal: each octave samples at `lacunarity` times the frequency of the one before and counts
// `persistence` times as much; the sum is divided by the total weight. Octave i uses its own
// permutation, seeded with seed + i. The same seed gives the same noise on every platform.
class OpenSimplexNoise {
 public:
  static constexpr int MAX_OCTAVES = 9;

  explicit OpenSimplexNoise(std::int64_t seed = 0);

  std::int64_t get_seed() const { return seed_; }
  void set_seed(std::int64_t seed);
  // Counts below 1 count as 1, above MAX_OCTAVES as MAX_OCTAVES.
  int get_octaves() const { return octaves_; }
  void set_octaves(int octaves);
  // The size of one feature in sample units; values not above 0 count as 1.
  double get_period() const { return period_; }
  void set_period(double period) { period_ = period > 0.0 ? period : 1.0; }
  double get_lacunarity() const { return lacunarity_; }
  void set_lacunarity(double lacunarity) { lacunarity_ = lacunarity; }
  double get_persistence() const { return persistence_; }
  void set_persistence(double persistence) { persistence_ = persistence; }

  // The fractal noise at a point.
  double get_noise_2d(double x, double y) const;
  // One octave's raw noise (octave 0 with the noise's own seed) at a point, no period applied.
  double get_octave_noise_2d(int octave, double x, double y) const;

 private:
  struct Permutation {
    std::array<std::uint8_t, 256> perm{};
  };
  static Permutation make_permutation(std::int64_t seed);
  static double eval(const Permutation& p, double x, double y);

  std::int64_t seed_ = 0;
  int octaves_ = 3;
  double period_ = 64.0;
  double lacunarity_ = 2.0;
  double persistence_ = 0.5;
  std::vector<Permutation> perms_;
};

}  // namespace platform
