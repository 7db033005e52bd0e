// Attempts counted per key (an address, an account) in fixed windows: past the limit, further
// attempts are turned away until the window ends. Each instance of the service counts its own.
#pragma once

#include "service/core/service_config.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace service {

class RateLimiter {
 public:
  explicit RateLimiter(RateLimit limit) : limit_(limit) {}

  // Counts an attempt for the key at `now_s` (seconds of a steady clock): 0 when it may go on,
  // otherwise the seconds until the key may try again (the attempt is not counted).
  int attempt(const std::string& key, std::int64_t now_s);

 private:
  struct Window {
    std::int64_t start_s = 0;
    int attempts = 0;
  };
  void forget_old_windows(std::int64_t now_s);

  RateLimit limit_;
  std::mutex mutex_;
  std::unordered_map<std::string, Window> windows_;
};

// Seconds of the steady clock.
std::int64_t steady_seconds();

}  // namespace service
