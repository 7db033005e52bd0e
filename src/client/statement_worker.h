// The thread the client's community calls run on, so that the window keeps painting while a
// click waits for the server.
#pragma once

#include "community/community.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace client {

// One long-lived thread that runs the community's blocking calls in the order they are handed
// over. A call from the user-interface thread waits in the window system's wait loop (windows
// paint, timers fire, input waits until the click's handler has returned); a call from any
// other thread runs directly on that thread.
class StatementWorker {
 public:
  StatementWorker();
  ~StatementWorker();
  StatementWorker(const StatementWorker&) = delete;
  StatementWorker& operator=(const StatementWorker&) = delete;

  // Runs the call and returns once it has finished.
  void run(const std::function<void()>& call);

 private:
  struct Task;
  void serve();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task*> tasks_;
  bool stopping_ = false;
  std::thread thread_;
};

// Makes the community run its blocking calls through the client's worker (once per process).
void run_community_calls_off_ui_thread();

}  // namespace client
