/*
 * Splits the configured list into service addresses and pairs them with the configured authority.
 */
#include "community/service_address.h"

#include "deployment.h"

namespace community {

std::vector<std::string> parse_service_urls(std::string_view list) {
  std::vector<std::string> urls;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    std::string_view entry = list.substr(0, comma);
    while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t')) entry.remove_prefix(1);
    while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t' || entry.back() == '/'))
      entry.remove_suffix(1);
    if (!entry.empty()) urls.emplace_back(entry);
    // The last entry has no comma after it.
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return urls;
}

ServiceAddress deployment_service() {
  ServiceAddress address;
  address.urls = parse_service_urls(deployment::service_urls);
  address.ca_pem = deployment::service_ca_pem;
  return address;
}

}  // namespace community
