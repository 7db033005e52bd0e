#include "service/core/rate_limiter.h"

#include <ctime>

namespace service {
namespace {

// Old windows are swept once the table holds this many keys, so a spray of addresses or
// account names cannot grow it without end.
constexpr std::size_t sweep_size = 10000;

}  // namespace

int RateLimiter::attempt(const std::string& key, std::int64_t now_s) {
  std::lock_guard lock(mutex_);
  if (windows_.size() >= sweep_size) forget_old_windows(now_s);
  Window& window = windows_[key];
  if (window.attempts == 0 || now_s - window.start_s >= limit_.window_s) window = {now_s, 0};
  if (window.attempts >= limit_.attempts) {
    const std::int64_t left = window.start_s + limit_.window_s - now_s;
    return left < 1 ? 1 : static_cast<int>(left);
  }
  ++window.attempts;
  return 0;
}

void RateLimiter::forget_old_windows(std::int64_t now_s) {
  std::erase_if(windows_, [&](const auto& entry) { return now_s - entry.second.start_s >= limit_.window_s; });
}

std::int64_t steady_seconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec;
}

}  // namespace service
