#pragma once

#include <condition_variable>
#include <mutex>

namespace qv {

// A counting semaphore over a mutex and a condition variable (the sanitizers follow these).
// Posts may outnumber waits; each wait takes one post.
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
    ready_.wait(guard, [this] { return count_ > 0; });
    --count_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  int count_ = 0;
};

}  // namespace qv
