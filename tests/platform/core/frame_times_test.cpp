/*
 * Checks that frame time percentiles are real samples picked by nearest rank, not values blended
 * from two neighbours, and that the report prints them in milliseconds.
 */
#include "platform/core/frame_times.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameTimes, PercentilesByNearestRank) {
  platform::FrameTimes times;
  EXPECT_EQ(times.interval_percentile(90), 0.0);
  // 1 .. 10 ms, added out of order; the work is a tenth of each.
  for (int ms : {7, 1, 10, 3, 5, 2, 9, 4, 8, 6}) times.add(ms / 1000.0, ms / 10000.0);
  EXPECT_EQ(times.count(), 10u);
  EXPECT_DOUBLE_EQ(times.interval_percentile(50), 0.005);
  EXPECT_DOUBLE_EQ(times.interval_percentile(90), 0.009);
  // The rank is rounded up: 91% of ten samples is 9.1, so the tenth. 0% is raised to the first.
  EXPECT_DOUBLE_EQ(times.interval_percentile(91), 0.010);
  EXPECT_DOUBLE_EQ(times.interval_percentile(100), 0.010);
  EXPECT_DOUBLE_EQ(times.interval_percentile(0), 0.001);
  EXPECT_DOUBLE_EQ(times.work_percentile(90), 0.0009);
  const std::string report = times.report();
  EXPECT_NE(report.find("frame interval ms: p50 5.00 p90 9.00 p99 10.00 max 10.00 over 10 frames"), std::string::npos)
      << report;
  EXPECT_NE(report.find("frame work ms: p50 0.50"), std::string::npos) << report;
}

}  // namespace
