/*
 * Checks 2D noise: equal seeds give equal values, another seed gives other ones, values stay
 * within -1 to 1 and change smoothly, and the fractal settings combine octaves as a weighted mean.
 */
#include "platform/math/open_simplex.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using platform::OpenSimplexNoise;

TEST(OpenSimplexNoise, SmoothBoundedAndFixedBySeed) {
  OpenSimplexNoise a(1234);
  OpenSimplexNoise b(1234);
  OpenSimplexNoise c(99);
  double minV = 1.0;
  double maxV = -1.0;
  int differs = 0;
  for (int i = 0; i < 2000; ++i) {
    const double x = i * 0.37;
    const double y = i * 0.11 - 40.0;
    const double v = a.get_noise_2d(x, y);
    EXPECT_EQ(v, b.get_noise_2d(x, y));
    if (v != c.get_noise_2d(x, y)) ++differs;
    minV = std::min(minV, v);
    maxV = std::max(maxV, v);
    // Nearby points give nearby values.
    EXPECT_LT(std::abs(a.get_noise_2d(x + 0.01, y) - v), 0.02);
  }
  EXPECT_GT(differs, 1900);
  EXPECT_GE(minV, -1.0);
  EXPECT_LE(maxV, 1.0);
  EXPECT_LT(minV, -0.3) << "the noise uses its range";
  EXPECT_GT(maxV, 0.3);
}

TEST(OpenSimplexNoise, FractalSettings) {
  OpenSimplexNoise n(7);
  n.set_octaves(0);
  EXPECT_EQ(n.get_octaves(), 1) << "octave counts below 1 count as 1";
  n.set_period(2.0);
  // One octave: the raw noise at the point divided by the period.
  EXPECT_EQ(n.get_noise_2d(3.0, 5.0), n.get_octave_noise_2d(0, 1.5, 2.5));
  n.set_octaves(2);
  n.set_lacunarity(3.0);
  n.set_persistence(0.5);
  // The point (3, 5) over the period 2 is (1.5, 2.5). Lacunarity 3 moves the second octave's
  // sample to (4.5, 7.5), and persistence 0.5 is its weight. Dividing by the sum of the weights, 1
  // + 0.5, keeps the result in the range of a single octave.
  const double expected = (n.get_octave_noise_2d(0, 1.5, 2.5) + 0.5 * n.get_octave_noise_2d(1, 4.5, 7.5)) / 1.5;
  EXPECT_DOUBLE_EQ(n.get_noise_2d(3.0, 5.0), expected);
  n.set_period(0.0);
  // A period of 0 would mean a division by zero, so it is replaced by 1.
  EXPECT_EQ(n.get_period(), 1.0);
  n.set_octaves(40);
  EXPECT_EQ(n.get_octaves(), OpenSimplexNoise::MAX_OCTAVES);
  EXPECT_TRUE(std::isfinite(n.get_noise_2d(-1e6, 1e6)));
}

}  // namespace
