#pragma once

#include <chrono>

namespace platform::sdl {

// Keeps frames to a target rate by sleeping until each frame is due. Vsync may be missing (no
// swap interval under Xvfb, swaps that return at once offscreen), so the loop never relies on it.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit FramePacer(int framesPerSecond);

  // Sleeps until the next frame is due. A frame that ran late restarts the schedule from now
  // instead of making the following frames hurry to catch up.
  void wait();

 private:
  Clock::duration period_;
  Clock::time_point next_;
};

}  // namespace platform::sdl
