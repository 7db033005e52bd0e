// The service's configuration file: where it listens, its certificate, the database account it
// alone holds, and its limits. One "key = value" per line; "#" starts a comment line.
#pragma once

#include "community/database_address.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace service {

// At most `attempts` tries per key within `window_s` seconds.
struct RateLimit {
  int attempts = 10;
  int window_s = 60;
};

struct ServiceConfig {
  std::string listen_address = "127.0.0.1";
  unsigned port = 8443;          // 0: any free port
  std::string certificate_file;  // PEM, the chain the clients check
  std::string private_key_file;  // PEM
  community::DatabaseAddress database;
  int token_lifetime_s = 7 * 24 * 3600;
  std::size_t pool_size = 8;  // database sessions; requests are served by twice as many threads
  int pool_wait_ms = 5000;    // a request waits this long for a free session, then is refused as busy
  std::size_t body_limit = 16 * 1024;
  int read_timeout_s = 10;
  int write_timeout_s = 10;
  // Proxies (addresses) whose X-Forwarded-For names the caller: behind them the per-address
  // limits count each member's address, not the proxy's.
  std::vector<std::string> trusted_proxies;
  RateLimit log_in_per_address{30, 60};
  RateLimit log_in_per_account{10, 60};
  RateLimit registration_per_address{10, 3600};
  RateLimit registration_per_account{5, 3600};
};

// Reads the settings the text gives over the defaults; false, with `error` naming the line,
// for an unknown key, a value out of range or a file without certificate, key or database.
bool parse_service_config(std::string_view text, ServiceConfig& config, std::string& error);
bool load_service_config(const std::string& path, ServiceConfig& config, std::string& error);

}  // namespace service
