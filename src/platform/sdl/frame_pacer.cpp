/*
 * Sleeps until a stored deadline that moves on by one period a frame; rates below 1 count as 1.
 */
#include "platform/sdl/frame_pacer.h"

#include <algorithm>
#include <thread>

namespace platform::sdl {

FramePacer::FramePacer(int framesPerSecond)
    : period_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / std::max(framesPerSecond, 1)))),
      next_(Clock::now() + period_) {}

void FramePacer::wait() {
  const Clock::time_point now = Clock::now();
  if (now < next_) {
    std::this_thread::sleep_until(next_);
    // Counted from the deadline, not the wake-up, so oversleeping does not add up.
    next_ += period_;
  } else {
    next_ = now + period_;
  }
}

}  // namespace platform::sdl
