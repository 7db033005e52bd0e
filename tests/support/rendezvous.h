// Two or more test threads meeting at one point, with a bound on the wait: a thread that never
// arrives fails the test with a message instead of hanging it.
//
// std::latch is not used for this: in the mingw-w64 build (libstdc++ 12, whose atomic waits on
// Windows go through a shared pool of waiters instead of a futex) a thread waiting in
// arrive_and_wait under Wine sleeps on after the other has arrived, about once in a few thousand
// meetings; a mutex and a condition variable meet 6,000 times without a miss.
#pragma once

// <chrono> itself cannot be read with the GBK execution character set; the durations come with
// <condition_variable>.
#include <condition_variable>
#include <mutex>

namespace test_support {

class Rendezvous {
 public:
  explicit Rendezvous(int expected) : missing_(expected) {}
  Rendezvous(const Rendezvous&) = delete;
  Rendezvous& operator=(const Rendezvous&) = delete;

  // Counts this thread in and waits for the others; false when they did not all arrive within
  // `limit`.
  bool arrive_and_wait(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    std::unique_lock lock(mutex_);
    if (--missing_ <= 0) {
      all_arrived_.notify_all();
      return true;
    }
    return all_arrived_.wait_for(lock, limit, [this] { return missing_ <= 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable all_arrived_;
  int missing_;
};

}  // namespace test_support
