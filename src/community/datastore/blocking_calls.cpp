// Where the library's blocking calls run: directly, or through the runner a program installs.
#include "datastore_internal.h"

#include "platform/application.h"

namespace community {
namespace {

std::mutex g_runner_mutex;
std::shared_ptr<const BlockingCallRunner> g_runner;

}  // namespace

void db_set_blocking_call_runner(BlockingCallRunner runner) {
  std::lock_guard lock(g_runner_mutex);
  g_runner = runner ? std::make_shared<const BlockingCallRunner>(std::move(runner)) : nullptr;
}

void run_blocking(const BlockingCall& call) {
  std::shared_ptr<const BlockingCallRunner> runner;
  {
    std::lock_guard lock(g_runner_mutex);
    runner = g_runner;
  }
  // Wherever the call ends up running, it must not be the user-interface thread of a program
  // that keeps that thread free.
  DbSilenceLimit::State* const limit = action_silence_limit();
  const BlockingCall checked = [&call, limit] {
    platform::application::expect_off_ui_thread("a blocking call of the community");
    const SilenceLimitUse use(limit);
    call();
  };
  if (runner) {
    (*runner)(checked);
  } else {
    checked();
  }
}

void db_run_blocking(const BlockingCall& call) { run_blocking(call); }

void db_thread_begin() { mysql_thread_init(); }

void db_thread_end() { mysql_thread_end(); }

}  // namespace community
