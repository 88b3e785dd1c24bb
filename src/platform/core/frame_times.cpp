/*
 * Collects two figures per frame and summarises them as nearest-rank percentiles, converting
 * seconds to milliseconds only in the report text.
 */
#include "platform/core/frame_times.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

void FrameTimes::add(double intervalSeconds, double workSeconds) {
  intervals_.push_back(intervalSeconds);
  work_.push_back(workSeconds);
}

// Takes its values by copy because sorting must not disturb the recorded frame order.
double FrameTimes::percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  // Ranks count from 1: p 50 of 4 values gives rank 2, index 1. A p of 0 gives rank 0, which falls
  // back to the smallest value.
  const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(values.size()));
  const std::size_t index = rank < 1.0 ? 0 : static_cast<std::size_t>(rank) - 1;
  return values[std::min(index, values.size() - 1)];
}

std::string FrameTimes::report() const {
  std::string out;
  auto line = [&](const char* what, const std::vector<double>& values) {
    char text[200];
    std::snprintf(text, sizeof text, "%s ms: p50 %.2f p90 %.2f p99 %.2f max %.2f over %zu frames\n", what,
                  percentile(values, 50) * 1000.0, percentile(values, 90) * 1000.0, percentile(values, 99) * 1000.0,
                  percentile(values, 100) * 1000.0, values.size());
    out += text;
  };
  line("frame interval", intervals_);
  line("frame work", work_);
  return out;
}

}  // namespace platform
