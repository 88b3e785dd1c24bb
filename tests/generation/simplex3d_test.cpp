/*
 * Checks the noise field against known single values and sums over sample grids, and then its
 * octave weights, range, repeatability and handling of extreme input. A field is built from a
 * frequency, an octave count and an optional offset, and read through get_noise, which turns a
 * normalised sum s into s * 0.5 + 0.5, so 0.5 stands for zero noise.
 */
#include "game/generation/simplex3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using qv::Simplex3D;

namespace {

const double RAW_SCALE = 8192.0 * std::sqrt(3.0) / 375.0;

}  // namespace

TEST(Simplex3D, OriginGivesAHalf) {
  // At the origin the displacement from the corner is zero, so its gradient product is 0, and the
  // other corners are out of reach. Scaling the origin by a frequency leaves it in place, so no
  // octave adds anything.
  for (const int octaves : {1, 2, 3}) {
    for (const double frequency : {1.0, 64.0 / 12.0, 16.0}) {
      EXPECT_DOUBLE_EQ(Simplex3D(frequency, octaves).get_noise(glm::vec3(0.0f)), 0.5);
    }
  }
}

TEST(Simplex3D, PointNearTheOriginMatchesAHandComputedValue) {
  // Near the origin only the corner (0, 0, 0) is close enough to count: its gradient index is
  // perm[perm[perm[0]]] & 31 = perm[perm[151]] & 31 = 36 & 31 = 4, the direction (1, 0, 1) / sqrt 2,
  // and |d|^2 = 0.01 gives f = 0.49.
  const double x = static_cast<double>(0.1f);
  const double f = 0.5 - x * x;
  // The dot product with the gradient leaves x / sqrt 2, so raw is about 0.0707 * 0.1176 * 37.84 =
  // 0.315 and the expected noise about 0.657.
  const double raw = (x / std::sqrt(2.0)) * f * f * f * RAW_SCALE;
  EXPECT_NEAR(Simplex3D(1.0, 1).get_noise(glm::vec3(0.1f, 0, 0)), raw * 0.5 + 0.5, 1e-12);
}

TEST(Simplex3D, MatchesReferenceValues) {
  // Values from an independent implementation of the same noise.
  struct Case {
    glm::vec3 point;
    // The 5.333333333 in the first row is about 3e-10 below 64.0 / 12.0, so the two spellings are
    // not interchangeable at this tolerance.
    double frequency;
    int octaves;
    glm::vec3 offset;
    double expected;
  };
  const Case cases[] = {
      {{0.3f, 0.7f, 0.0f}, 5.333333333, 2, {0, 0, 0}, 0.4575090699825976},
      {{0.25f, 0.5f, 0}, 64.0 / 12.0, 2, {1234.5f, 77.25f, 40000.125f}, 0.4009058785149784},
      {{0.9f, 0.1f, 0}, 16.0, 1, {84000.0f, 3.5f, 0.75f}, 0.5142644382605619},
      {{-1.3f, 2.2f, -0.4f}, 1.7, 3, {0, 0, 0}, 0.49574469204488486},
      {{0.5f, 0.5f, 0}, 3.0 * 64.0 / 12.0, 2, {50000.0f, 60000.0f, 70000.0f}, 0.6930556426407365},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Simplex3D(c.frequency, c.octaves, c.offset).get_noise(c.point), c.expected, 1e-12)
        << c.point.x << " " << c.point.y << " " << c.point.z;
  }

  // Sums over many samples reach most of the permutation and gradient tables.
  const Simplex3D board(64.0 / 12.0, 2, glm::vec3(1234.5f, 77.25f, 40000.125f));
  double board_sum = 0.0;
  for (int x = 0; x < 32; ++x) {
    for (int y = 0; y < 32; ++y) board_sum += board.get_noise(glm::vec3(x / 32.0f, y / 32.0f, 0.0f));
  }
  EXPECT_NEAR(board_sum, 518.6922567667635, 1e-9);

  const Simplex3D volume(1.3, 3);
  double volume_sum = 0.0;
  for (int x = 0; x < 16; ++x) {
    for (int y = 0; y < 16; ++y) {
      for (int z = 0; z < 4; ++z) {
        // Computed in double and narrowed once, since float arithmetic could round differently and
        // shift the sum. The axes start at -3, -2 and -1, so cells on both sides of zero are read.
        volume_sum += volume.get_noise(glm::vec3(static_cast<float>(x * 0.37 - 3),
                                                 static_cast<float>(y * 0.41 - 2),
                                                 static_cast<float>(z * 0.53 - 1)));
      }
    }
  }
  EXPECT_NEAR(volume_sum, 513.5456563032724, 1e-9);
}

TEST(Simplex3D, OctavesAreNormalisedByTheirAmplitudes) {
  const glm::vec3 offset(311.5f, 20.25f, 7.0f);
  const Simplex3D one(3.0, 1, offset);
  const Simplex3D doubled(6.0, 1, offset);
  const Simplex3D quadrupled(12.0, 1, offset);
  const Simplex3D two(3.0, 2, offset);
  const Simplex3D three(3.0, 3, offset);
  for (int i = 0; i < 50; ++i) {
    const glm::vec3 p(i * 0.031f, i * 0.017f, 0.0f);
    const double r1 = one.get_noise(p) * 2.0 - 1.0;
    const double r2 = doubled.get_noise(p) * 2.0 - 1.0;
    const double r4 = quadrupled.get_noise(p) * 2.0 - 1.0;
    EXPECT_DOUBLE_EQ(one.get_raw_noise(p, 3.0) * 0.5 + 0.5, one.get_noise(p));
    // Each further octave doubles the frequency and halves the weight. With r1 = 0.4 and r2 = -0.2
    // the sum is (0.4 - 0.1) / 1.5 = 0.2, which reads as 0.6.
    EXPECT_NEAR(two.get_noise(p), (r1 + 0.5 * r2) / 1.5 * 0.5 + 0.5, 1e-12);
    EXPECT_NEAR(three.get_noise(p), (r1 + 0.5 * r2 + 0.25 * r4) / 1.75 * 0.5 + 0.5, 1e-12);
  }
  // A read leaves the field as it was.
  EXPECT_EQ(three.frequency, 3.0);
}

TEST(Simplex3D, SamplePointsAreSinglePrecision) {
  // In single precision 80000 + 0.3 is 80000.296875: a field shifted by that much sees at the
  // origin exactly what the field shifted by 80000 sees at 0.3.
  const Simplex3D shifted(5.0, 2, glm::vec3(80000.0f, 0, 0));
  const Simplex3D exact(5.0, 2, glm::vec3(80000.296875f, 0, 0));
  // Floats near 80000 are 0.0078125 apart, and 0.3 is 38.4 such steps, rounded to 38, or 0.296875.
  // Adding the offset in double would keep 0.3 and break this exact match.
  EXPECT_EQ(shifted.get_noise(glm::vec3(0.3f, 0, 0)), exact.get_noise(glm::vec3(0.0f)));
}

TEST(Simplex3D, StaysWithinRangeAndSpreadsOverIt) {
  platform::Random random(11);
  double lowest = 1.0;
  double highest = 0.0;
  for (int field = 0; field < 4; ++field) {
    const Simplex3D noise(64.0 / 12.0, 2, Simplex3D::random_offset(random));
    for (int x = 0; x < 64; ++x) {
      for (int y = 0; y < 64; ++y) {
        const double v = noise.get_noise(glm::vec3(x / 64.0f, y / 64.0f, 0.0f));
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
      }
    }
  }
  EXPECT_GE(lowest, 0.0);
  EXPECT_LE(highest, 1.0);
  EXPECT_LT(lowest, 0.25);
  EXPECT_GT(highest, 0.75);
}

TEST(Simplex3D, SameSeedSameField) {
  platform::Random a(2024);
  platform::Random b(2024);
  platform::Random c(2025);
  const glm::vec3 offset_a = Simplex3D::random_offset(a);
  const glm::vec3 offset_b = Simplex3D::random_offset(b);
  const glm::vec3 offset_c = Simplex3D::random_offset(c);
  EXPECT_EQ(offset_a, offset_b);
  EXPECT_NE(offset_a, offset_c);
  for (const glm::vec3& o : {offset_a, offset_c}) {
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(o[i], 0.0f);
      EXPECT_LE(o[i], Simplex3D::OFFSET_RANGE);
    }
  }
  const Simplex3D first(3.0, 2, offset_a);
  const Simplex3D second(3.0, 2, offset_b);
  const Simplex3D other(3.0, 2, offset_c);
  int differing = 0;
  for (int i = 0; i < 20; ++i) {
    const glm::vec3 p(i / 20.0f, 0.5f, 0.0f);
    EXPECT_EQ(first.get_noise(p), second.get_noise(p));
    if (first.get_noise(p) != other.get_noise(p)) ++differing;
  }
  EXPECT_GT(differing, 15);
}

TEST(Simplex3D, NonFinitePointsGiveTheMiddle) {
  const Simplex3D noise(2.0, 2);
  EXPECT_EQ(noise.get_noise(glm::vec3(INFINITY, 0, 0)), 0.5);
  EXPECT_EQ(noise.get_noise(glm::vec3(NAN, 1, 2)), 0.5);
  // Finite even after the second octave's factor of 4, yet far beyond any 64-bit integer, where a
  // plain cast to a cell index is undefined. Only the range is required here.
  const double far = noise.get_noise(glm::vec3(3e37f, -2e37f, 1e30f));
  EXPECT_GE(far, 0.0);
  EXPECT_LE(far, 1.0);
}
