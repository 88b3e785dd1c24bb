/*
 * Checks the random generator against a fixed output sequence, repeatable seeding, bulk fills and
 * the bounds and spread of its ranges. Each test builds its own generators from constant seeds, so
 * the statistical limits are tested on the same draws in each run. Where two generators are
 * compared they advance in step, so the number of draws matters as much as their values.
 */
#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using platform::Random;

TEST(Random, MatchesThePublishedPcg32Sequence) {
  // The reference generator's demo output for seed 42, stream 54.
  Random rng(42, 54);
  const std::array<std::uint32_t, 6> expected = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u,
                                                 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
  for (std::uint32_t value : expected) EXPECT_EQ(rng.randi(), value);
}

TEST(Random, TheSeedReproducesTheSequence) {
  Random a(9652876);
  Random b(9652876);
  Random other(9652875);
  std::vector<std::int64_t> first;
  for (int i = 0; i < 100; ++i) {
    const std::int64_t value = a.randi_range(0, 1000000);
    first.push_back(value);
    EXPECT_EQ(value, b.randi_range(0, 1000000));
  }
  int same = 0;
  // With about a million possible values, unrelated sequences would share roughly 0.0001 positions
  // in 100 draws, so 5 leaves ample room for chance.
  for (int i = 0; i < 100; ++i) same += other.randi_range(0, 1000000) == first[static_cast<std::size_t>(i)];
  EXPECT_LT(same, 5) << "a neighbouring seed gives another sequence";

  // Generator a has already moved on by 100 draws, so seeding it again has to rewind it to the
  // first one.
  a.seed(9652876);
  EXPECT_EQ(a.get_seed(), 9652876u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.randi_range(0, 1000000), first[static_cast<std::size_t>(i)]);
}

TEST(Random, AFillDrawsWhatRandfCallsInARowDraw) {
  Random one(77);
  Random many(77);
  // The value -1.0 cannot come from randf, so an element the fill missed would show up as a
  // mismatch.
  std::vector<double> filled(300, -1.0);
  many.randf_fill(filled.data(), 0);  // draws nothing
  many.randf_fill(filled.data(), filled.size());
  for (double value : filled) EXPECT_EQ(value, one.randf());
  EXPECT_EQ(many.randi(), one.randi()) << "the sequence goes on from the same place";
}

TEST(Random, IntegerRangesIncludeBothEndsEvenly) {
  Random rng(7);
  std::array<int, 6> counts{};
  for (int i = 0; i < 60000; ++i) {
    const std::int64_t roll = rng.randi_range(1, 6);
    ASSERT_GE(roll, 1);
    ASSERT_LE(roll, 6);
    ++counts[static_cast<std::size_t>(roll - 1)];
  }
  // Each face expects 10000 of the 60000 rolls with a standard deviation near 91, so a margin of
  // 600 is more than six deviations.
  for (int count : counts) {
    EXPECT_GT(count, 9400);
    EXPECT_LT(count, 10600);
  }
  struct Case {
    std::int64_t from, to;
  };
  // The widest pair spans 2^64 values, a count that wraps to 0 in 64 bits, just as 2^32 does in 32
  // bits.
  const std::vector<Case> cases = {
      {5, 5},
      {3, -3},  // ends in either order
      {-2147483648LL, 2147483647LL},
      {0, 4294967295LL},
      {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()},
      {-10, std::numeric_limits<std::int64_t>::max()},
  };
  for (const Case& c : cases) {
    const std::int64_t lo = std::min(c.from, c.to);
    const std::int64_t hi = std::max(c.from, c.to);
    for (int i = 0; i < 200; ++i) {
      const std::int64_t v = rng.randi_range(c.from, c.to);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
    }
  }
}

TEST(Random, RealsStayInTheirHalfOpenRange) {
  Random rng(11);
  double sum = 0.0;
  for (int i = 0; i < 20000; ++i) {
    const double f = rng.randf();
    ASSERT_GE(f, 0.0);
    ASSERT_LT(f, 1.0);
    sum += f;
    const double r = rng.randf_range(-2.5, 4.0);
    ASSERT_GE(r, -2.5);
    ASSERT_LT(r, 4.0);
  }
  EXPECT_NEAR(sum / 20000.0, 0.5, 0.01);
  // Equal ends leave no half-open range, and the result is then the end itself.
  EXPECT_EQ(rng.randf_range(3.0, 3.0), 3.0);
  // A range so wide that rounding reaches the upper end still stays below it.
  for (int i = 0; i < 1000; ++i) ASSERT_LT(rng.randf_range(0.0, 1e308), 1e308);
}

}  // namespace
