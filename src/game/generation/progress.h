#pragma once

#include <algorithm>
#include <mutex>
#include <string>

namespace qv {

// The loading progress record: the label of the current step, the fraction of it done and whether
// the current worker job (or stepped phase) has finished. It carries its own lock (lock, try_lock,
// unlock); the generator's worker writes it only under the lock, the loading driver polls it with
// try_lock, and the main thread resets it without the lock only while no worker runs.
class Progress {
 public:
  // Assigning a fraction: done when it is 1.0 or more; stored clamped to 0..1, so 1.1 means
  // "finished" and shows as a full bar.
  void set_progress(double value) {
    done = value >= 1.0;
    progress = std::clamp(value, 0.0, 1.0);
  }

  void lock() { mutex_.lock(); }
  bool try_lock() { return mutex_.try_lock(); }
  void unlock() { mutex_.unlock(); }

  double progress = 0.0;
  std::string section;
  bool done = false;

 private:
  std::mutex mutex_;
};

}  // namespace qv
