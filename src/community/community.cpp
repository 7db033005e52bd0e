// The build's way to the community and where its blocking calls run.
#include "community/community.h"

#include "call_runner.h"
#include "community/datastore.h"
#include "community/direct_community.h"
#include "community/service_community.h"

#include <mutex>
#include <utility>

namespace community {
namespace {

// Guards g_runner alone; run_call copies the pointer under it and calls outside, so a runner
// replaced mid-call stays alive until its call ends.
std::mutex g_runner_mutex;
std::shared_ptr<const CallRunner> g_runner;

}  // namespace

std::unique_ptr<Community> make_community(const CommunitySettings& settings) {
  // Any service address chooses service mode, and the database and visit-counter settings go
  // unused.
  if (!settings.service.urls.empty()) return std::make_unique<ServiceCommunity>(settings.service);
  return std::make_unique<DirectCommunity>(settings);
}

void set_call_runner(CallRunner runner) {
  {
    std::lock_guard lock(g_runner_mutex);
    // An empty runner is stored as null so that run_call falls back to calling directly.
    g_runner = runner ? std::make_shared<const CallRunner>(runner) : nullptr;
  }
  // The same runner goes to the data store, so library calls and the community's own calls run in
  // one place.
  db_set_blocking_call_runner(std::move(runner));
}

void run_call(const std::function<void()>& call) {
  std::shared_ptr<const CallRunner> runner;
  {
    std::lock_guard lock(g_runner_mutex);
    runner = g_runner;
  }
  if (runner) {
    (*runner)(call);
  } else {
    call();
  }
}

// Both forward to the data store, which keeps per-thread state for the library's calls.
void call_thread_begin() { db_thread_begin(); }

void call_thread_end() { db_thread_end(); }

}  // namespace community
