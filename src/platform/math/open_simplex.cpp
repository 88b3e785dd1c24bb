/*
 * Turns a seed and a point into smooth noise. Seeding shuffles one byte table per octave; `eval`
 * looks up the grid corners near the point in such a table to pick gradients, and adds up their
 * fading contributions. The fractal sum runs it once per octave in use, each with its own table.
 * Sampling changes no member, so results shift only through the setters.
 */
#include "platform/math/open_simplex.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double STRETCH = -0.211324865405187;  // (1 / sqrt(2 + 1) - 1) / 2
constexpr double SQUISH = 0.366025403784439;    // (sqrt(2 + 1) - 1) / 2
constexpr double NORM = 47.0;

// Eight (x, y) gradients laid flat: x at an even index, its y right after.
constexpr std::array<int, 16> GRADIENTS{5, 2, 2, 5, -5, 2, -2, 5, 5, -2, 2, -5, -5, -2, -2, -5};

}  // namespace

OpenSimplexNoise::OpenSimplexNoise(std::int64_t seed) { set_seed(seed); }

void OpenSimplexNoise::set_seed(std::int64_t seed) {
  seed_ = seed;
  perms_.clear();
  // Every table is made whatever the octave count, so `set_octaves` needs no reseeding.
  // Neighbouring seeds share tables: octave 1 of seed 5 uses the same one as octave 0 of seed 6.
  for (int i = 0; i < MAX_OCTAVES; ++i) perms_.push_back(make_permutation(seed + i));
}

void OpenSimplexNoise::set_octaves(int octaves) { octaves_ = std::clamp(octaves, 1, MAX_OCTAVES); }

OpenSimplexNoise::Permutation OpenSimplexNoise::make_permutation(std::int64_t seed) {
  // Unsigned arithmetic: the sequence wraps the same way everywhere.
  constexpr std::uint64_t MUL = 6364136223846793005ULL;
  constexpr std::uint64_t ADD = 1442695040888963407ULL;
  std::uint64_t s = static_cast<std::uint64_t>(seed);
  std::array<std::uint8_t, 256> source{};
  for (int i = 0; i < 256; ++i) source[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  for (int k = 0; k < 3; ++k) s = s * MUL + ADD;
  Permutation p;
  // Draws without replacement: slot i takes one of the first i + 1 entries, and the last of those
  // fills the gap, so each byte value lands in the table exactly once. Changing the constants or
  // the number of steps changes the noise of existing seeds.
  for (int i = 255; i >= 0; --i) {
    s = s * MUL + ADD;
    const auto r = static_cast<std::size_t>((s + 31) % static_cast<std::uint64_t>(i + 1));
    p.perm[static_cast<std::size_t>(i)] = source[r];
    source[r] = source[static_cast<std::size_t>(i)];
  }
  return p;
}

double OpenSimplexNoise::eval(const Permutation& p, double x, double y) {
  auto extrapolate = [&p](std::int64_t xsb, std::int64_t ysb, double dx, double dy) {
    // The masks keep both lookups in 0..255 for negative cells too (-1 becomes 255). 0x0E leaves
    // an even number up to 14, the start of a gradient pair.
    const int index = p.perm[static_cast<std::size_t>((p.perm[static_cast<std::size_t>(xsb & 0xFF)] + ysb) & 0xFF)] & 0x0E;
    return GRADIENTS[static_cast<std::size_t>(index)] * dx + GRADIENTS[static_cast<std::size_t>(index) + 1] * dy;
  };
  // Onto the stretched grid of simplices.
  // Far-away points wrap into a range where the cell numbers fit (the noise repeats past it).
  constexpr double LIMIT = 1e12;
  // The negated test lets NaN in as well; NaN and infinity become 0.
  if (!(std::abs(x) < LIMIT)) x = std::isfinite(x) ? std::fmod(x, LIMIT) : 0.0;
  if (!(std::abs(y) < LIMIT)) y = std::isfinite(y) ? std::fmod(y, LIMIT) : 0.0;
  // For (1, 1) the offset is about -0.423, so both axes give 0.577: cell (0, 0) with inSum 1.155,
  // the upper triangle.
  const double stretchOffset = (x + y) * STRETCH;
  const double xs = x + stretchOffset;
  const double ys = y + stretchOffset;
  const double xsf = std::floor(xs);
  const double ysf = std::floor(ys);
  auto xsb = static_cast<std::int64_t>(xsf);
  auto ysb = static_cast<std::int64_t>(ysf);
  const double squishOffset = (xsf + ysf) * SQUISH;
  const double xb = xsf + squishOffset;
  const double yb = ysf + squishOffset;
  const double xins = xs - xsf;
  const double yins = ys - ysf;
  const double inSum = xins + yins;
  double dx0 = x - xb;
  double dy0 = y - yb;
  double value = 0.0;

  // The two vertices (1, 0) and (0, 1) count in both triangles of the cell.
  const double dx1 = dx0 - 1.0 - SQUISH;
  const double dy1 = dy0 - SQUISH;
  // A corner's weight reaches zero at a squared distance of 2; raising it to the fourth power
  // makes it fade out without a visible edge.
  double attn1 = 2.0 - dx1 * dx1 - dy1 * dy1;
  if (attn1 > 0.0) {
    attn1 *= attn1;
    value += attn1 * attn1 * extrapolate(xsb + 1, ysb, dx1, dy1);
  }
  const double dx2 = dx0 - SQUISH;
  const double dy2 = dy0 - 1.0 - SQUISH;
  double attn2 = 2.0 - dx2 * dx2 - dy2 * dy2;
  if (attn2 > 0.0) {
    attn2 *= attn2;
    value += attn2 * attn2 * extrapolate(xsb, ysb + 1, dx2, dy2);
  }

  std::int64_t xsvExt = 0;
  std::int64_t ysvExt = 0;
  double dxExt = 0.0;
  double dyExt = 0.0;
  if (inSum <= 1.0) {
    // The triangle at (0, 0).
    const double zins = 1.0 - inSum;
    // With xins 0.5 and yins 0.1, zins is 0.4 and beats yins, so the extra corner is (1, -1). Its
    // squish terms cancel, which leaves plain offsets of 1.
    if (zins > xins || zins > yins) {
      if (xins > yins) {
        xsvExt = xsb + 1;
        ysvExt = ysb - 1;
        dxExt = dx0 - 1.0;
        dyExt = dy0 + 1.0;
      } else {
        xsvExt = xsb - 1;
        ysvExt = ysb + 1;
        dxExt = dx0 + 1.0;
        dyExt = dy0 - 1.0;
      }
    } else {
      xsvExt = xsb + 1;
      ysvExt = ysb + 1;
      dxExt = dx0 - 1.0 - 2.0 * SQUISH;
      dyExt = dy0 - 1.0 - 2.0 * SQUISH;
    }
  } else {
    // The triangle at (1, 1).
    const double zins = 2.0 - inSum;
    // With xins 0.9 and yins 0.5, zins is 0.6 and below xins, so the extra corner is (2, 0).
    if (zins < xins || zins < yins) {
      if (xins > yins) {
        xsvExt = xsb + 2;
        ysvExt = ysb;
        dxExt = dx0 - 2.0 - 2.0 * SQUISH;
        dyExt = dy0 - 2.0 * SQUISH;
      } else {
        xsvExt = xsb;
        ysvExt = ysb + 2;
        dxExt = dx0 - 2.0 * SQUISH;
        dyExt = dy0 - 2.0 - 2.0 * SQUISH;
      }
    } else {
      dxExt = dx0;
      dyExt = dy0;
      xsvExt = xsb;
      ysvExt = ysb;
    }
    // The base moves to (1, 1) only now, because the extra corner is measured from the old base.
    xsb += 1;
    ysb += 1;
    dx0 = dx0 - 1.0 - 2.0 * SQUISH;
    dy0 = dy0 - 1.0 - 2.0 * SQUISH;
  }

  double attn0 = 2.0 - dx0 * dx0 - dy0 * dy0;
  if (attn0 > 0.0) {
    attn0 *= attn0;
    value += attn0 * attn0 * extrapolate(xsb, ysb, dx0, dy0);
  }
  double attnExt = 2.0 - dxExt * dxExt - dyExt * dyExt;
  if (attnExt > 0.0) {
    attnExt *= attnExt;
    value += attnExt * attnExt * extrapolate(xsvExt, ysvExt, dxExt, dyExt);
  }
  return value / NORM;
}

double OpenSimplexNoise::get_octave_noise_2d(int octave, double x, double y) const {
  const auto i = static_cast<std::size_t>(std::clamp(octave, 0, MAX_OCTAVES - 1));
  return eval(perms_[i], x, y);
}

double OpenSimplexNoise::get_noise_2d(double x, double y) const {
  x /= period_;
  y /= period_;
  double amplitude = 1.0;
  double total = 1.0;
  double sum = get_octave_noise_2d(0, x, y);
  for (int i = 1; i < octaves_; ++i) {
    x *= lacunarity_;
    y *= lacunarity_;
    amplitude *= persistence_;
    total += amplitude;
    sum += get_octave_noise_2d(i, x, y) * amplitude;
  }
  // Three octaves at persistence 0.5 weigh 1 + 0.5 + 0.25 = 1.75. Two octaves at persistence -1
  // weigh 0, and the sum is then returned undivided.
  return total != 0.0 ? sum / total : sum;
}

}  // namespace platform
