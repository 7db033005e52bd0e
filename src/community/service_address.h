// Where the community service is: its addresses (instances that stand in for one another) and
// the authority its certificate must chain to. Empty addresses: the build reaches the community
// database directly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace community {

struct ServiceAddress {
  std::vector<std::string> urls;  // "https://host:port", without a trailing slash
  std::string ca_pem;             // PEM text; empty: the system's trusted authorities
  unsigned connect_timeout_ms = 5'000;
  // One call, the tries of the other addresses included, ends after this: the member's wait.
  unsigned total_timeout_ms = 10'000;
};

// The values this build was configured with (QUENBO_SERVICE_URL, QUENBO_SERVICE_CA).
ServiceAddress deployment_service();

// The addresses of a comma-separated list, blanks and empty entries left out, trailing slashes
// removed.
std::vector<std::string> parse_service_urls(std::string_view list);

}  // namespace community
