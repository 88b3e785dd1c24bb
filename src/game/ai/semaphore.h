#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace qv {

// A counting semaphore over a mutex and a condition variable (the sanitizers follow these).
// Posts may outnumber waits; each wait takes one post. The posting side can also wait until the
// waiting side has nothing to do (it waits here with nothing posted, or has closed).
class Semaphore {
 public:
  void post() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      ++count_;
    }
    ready_.notify_one();
  }

  void wait() {
    std::unique_lock<std::mutex> guard(mutex_);
    ++waiting_;
    if (count_ == 0) idle_.notify_all();
    ready_.wait(guard, [this] { return count_ > 0; });
    --waiting_;
    --count_;
  }

  // The waiting side will not wait again (its thread is about to end).
  void close() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      closed_ = true;
    }
    idle_.notify_all();
  }

  // Waits at most `timeout` for the waiting side to be idle; true when it is.
  template <typename Rep, typename Period>
  bool wait_idle_for(std::chrono::duration<Rep, Period> timeout) {
    std::unique_lock<std::mutex> guard(mutex_);
    return idle_.wait_for(guard, timeout, [this] { return closed_ || (waiting_ > 0 && count_ == 0); });
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable idle_;
  int count_ = 0;
  int waiting_ = 0;
  bool closed_ = false;
};

}  // namespace qv
