#include "client/statement_worker.h"

#include "platform/application.h"
#include "platform/window.h"

#include <atomic>

namespace client {

struct StatementWorker::Task {
  const std::function<void()>* call = nullptr;
  std::atomic<bool> done{false};
};

StatementWorker::StatementWorker() : thread_([this] { serve(); }) {}

StatementWorker::~StatementWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void StatementWorker::run(const std::function<void()>& call) {
  if (!platform::application::on_ui_thread()) {
    call();
    return;
  }
  // The task lives on this stack: the wait does not end before the worker has finished it.
  Task task;
  task.call = &call;
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(&task);
  }
  wake_.notify_one();
  platform::window::wait_until([&] { return task.done.load(); });
}

void StatementWorker::serve() {
  community::call_thread_begin();
  for (;;) {
    Task* task = nullptr;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) break;
      task = tasks_.front();
      tasks_.pop_front();
    }
    (*task->call)();
    task->done = true;
    platform::window::wake();
  }
  community::call_thread_end();
}

void run_community_calls_off_ui_thread() {
  // Given back before the worker ends at process exit.
  // From then on a blocking call made on the user-interface thread itself breaks the thread
  // contract: every one must come through the worker.
  struct Installation {
    explicit Installation(StatementWorker& worker) {
      community::set_call_runner([&worker](const std::function<void()>& call) { worker.run(call); });
      platform::application::forbid_blocking_on_ui_thread(true);
    }
    ~Installation() {
      platform::application::forbid_blocking_on_ui_thread(false);
      community::set_call_runner({});
    }
  };
  static StatementWorker worker;
  static const Installation installation(worker);
}

}  // namespace client
