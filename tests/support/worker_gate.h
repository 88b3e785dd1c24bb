#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace qvtest {

// Holds a worker thread at a point of its job until the test lets it go, so that a test can cancel
// or free what the worker belongs to while the worker is known to be in the middle of its job.
//
// The worker calls hold() from the production code's hook; the first call stops there until open()
// (or, with hold_until, until a condition the worker can read comes true), later calls pass. Every
// wait is bounded: a worker that was never let go gives up after WAIT and the test sees
// gave_up(), so a broken test fails instead of hanging the suite.
class WorkerGate {
 public:
  static constexpr std::chrono::seconds WAIT{60};

  // Worker side: stops at the first call until the gate is opened.
  void hold() { hold_until({}); }

  // Worker side: stops at the first call until `released` holds (asked every millisecond, without
  // the gate's lock: for conditions that the main thread sets under a lock of its own) or the gate
  // is opened.
  void hold_until(const std::function<bool()>& released) {
    std::unique_lock<std::mutex> lock(mutex_);
    ++passes_;
    if (reached_) return;
    reached_ = true;
    changed_.notify_all();
    const auto deadline = std::chrono::steady_clock::now() + WAIT;
    while (!open_) {
      if (released) {
        lock.unlock();
        const bool free = released();
        lock.lock();
        if (free) break;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        gaveUp_ = true;
        break;
      }
      changed_.wait_for(lock, std::chrono::milliseconds(1));
    }
    held_ = false;
  }

  // Test side: waits (bounded) until the worker stands at the gate; false when it never came.
  bool wait_reached() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, WAIT, [this] { return reached_; });
  }

  // Test side: lets the worker go on.
  void open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

  // The worker stands at the gate now.
  bool holding() {
    std::lock_guard<std::mutex> lock(mutex_);
    return reached_ && held_;
  }
  // Calls of hold so far, the held one included.
  int passes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return passes_;
  }
  bool gave_up() {
    std::lock_guard<std::mutex> lock(mutex_);
    return gaveUp_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool reached_ = false;
  bool held_ = true;
  bool open_ = false;
  bool gaveUp_ = false;
  int passes_ = 0;
};

}  // namespace qvtest
