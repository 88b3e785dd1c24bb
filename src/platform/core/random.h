#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace platform {

// A seeded pseudo-random source (PCG32: 64-bit state, 32-bit output). The same seed gives the same
// sequence on every platform. Each call takes a lock, so one instance can be shared by several
// threads (hold it in a std::shared_ptr or keep it in an owner that outlives the users); a shared
// sequence is only reproducible when the order of the calls is.
class Random {
 public:
  static constexpr std::uint64_t DEFAULT_STREAM = 54;

  explicit Random(std::uint64_t seed = 0, std::uint64_t stream = DEFAULT_STREAM);
  Random(const Random&) = delete;
  Random& operator=(const Random&) = delete;

  // Restarts the sequence of this seed.
  void seed(std::uint64_t seed);
  std::uint64_t get_seed() const;
  // Seeds from the system's entropy and the clock.
  void randomize();
  static std::uint64_t entropy_seed();

  // Any 32-bit value.
  std::uint32_t randi();
  // In [0, 1).
  double randf();
  // Fills `out` with what as many randf() calls in a row give, under one lock.
  void randf_fill(double* out, std::size_t count);
  // In [from, to], both ends included; the ends may come in either order. Every value is equally likely.
  std::int64_t randi_range(std::int64_t from, std::int64_t to);
  // In [from, to) for from < to (and from itself when they are equal).
  double randf_range(double from, double to);

 private:
  std::uint32_t next_locked();
  std::uint32_t bounded_locked(std::uint32_t bound);
  void seed_locked(std::uint64_t seed);

  mutable std::mutex mutex_;
  std::uint64_t seed_ = 0;
  std::uint64_t state_ = 0;
  std::uint64_t increment_ = 0;
};

}  // namespace platform
