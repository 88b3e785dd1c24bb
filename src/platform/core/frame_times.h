#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// The times of a run's frames, for a report at its end: the interval from one frame's start to the
// next (what the player sees) and the work of a frame (events, the tree's step, drawing, the swap).
class FrameTimes {
 public:
  void add(double intervalSeconds, double workSeconds);
  std::size_t count() const { return intervals_.size(); }

  // The p-th percentile (0 to 100, nearest rank) of the intervals or the work, in seconds; 0 when
  // no frame was added.
  double interval_percentile(double p) const { return percentile(intervals_, p); }
  double work_percentile(double p) const { return percentile(work_, p); }

  // One line per figure: "frame interval ms: p50 .. p90 .. p99 .. max .. over N frames", and the
  // same for the work.
  std::string report() const;

 private:
  static double percentile(std::vector<double> values, double p);
  std::vector<double> intervals_;
  std::vector<double> work_;
};

}  // namespace platform
