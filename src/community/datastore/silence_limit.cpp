// The silence limit of a member action, and the library's waits for its sockets that keep to it.
#include "datastore_internal.h"

#include "platform/net.h"

#include <algorithm>
#include <atomic>

namespace community {

struct DbSilenceLimit::State {
  State(int limit, std::int64_t now) : limit_ms(limit), quiet_until_ms(now + limit) {}
  const int limit_ms;
  // Moved on by the thread that runs the action's library calls.
  std::atomic<std::int64_t> quiet_until_ms;
};

namespace {

// The limit of the action running on this thread.
thread_local DbSilenceLimit::State* t_action_limit = nullptr;
// The limit the library call running on this thread keeps to.
thread_local DbSilenceLimit::State* t_call_limit = nullptr;

}  // namespace

DbSilenceLimit::DbSilenceLimit(int limit_ms) {
  if (t_action_limit != nullptr) return;
  state_ = std::make_unique<State>(limit_ms, monotonic_ms());
  t_action_limit = state_.get();
}

DbSilenceLimit::~DbSilenceLimit() {
  if (state_) t_action_limit = nullptr;
}

DbSilenceLimit::State* action_silence_limit() { return t_action_limit; }

SilenceLimitUse::SilenceLimitUse(DbSilenceLimit::State* limit) : previous_(t_call_limit) { t_call_limit = limit; }

SilenceLimitUse::~SilenceLimitUse() { t_call_limit = previous_; }

int wait_for_server(my_socket socket, my_bool for_reading, int timeout_ms) {
  const auto handle = static_cast<std::uintptr_t>(socket);
  DbSilenceLimit::State* limit = t_call_limit;
  if (limit == nullptr) return platform::net::wait_for_socket(handle, for_reading != 0, timeout_ms);
  const std::int64_t left_ms = limit->quiet_until_ms.load() - monotonic_ms();
  if (left_ms <= 0) return 0;
  const int wait_ms = static_cast<int>(timeout_ms < 0 ? left_ms : std::min<std::int64_t>(timeout_ms, left_ms));
  const int ready = platform::net::wait_for_socket(handle, for_reading != 0, wait_ms);
  // Something came from the server: it is not silent.
  if (ready > 0 && for_reading != 0) limit->quiet_until_ms = monotonic_ms() + limit->limit_ms;
  return ready;
}

}  // namespace community
