// The servers of a host text: one address, or several that stand in for one another.
#include "datastore_internal.h"

#include <charconv>

namespace community {
namespace {

// "host:port" with a port from 1 to 65535; a text with more than one colon (an IPv6 address) is
// a host alone.
bool split_port(std::string_view entry, ServerAddress& server) {
  const std::size_t colon = entry.find(':');
  if (colon == std::string_view::npos || entry.find(':', colon + 1) != std::string_view::npos) return false;
  const std::string_view digits = entry.substr(colon + 1);
  unsigned port = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  if (error != std::errc() || end != digits.data() + digits.size() || port == 0 || port > 65535) {
    server = {std::string(entry), 0};  // unreachable on purpose: nobody named a server here
    return true;
  }
  server = {std::string(entry.substr(0, colon)), port};
  return true;
}

std::string_view trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::vector<ServerAddress> parse_servers(std::string_view hosts, unsigned default_port) {
  std::vector<ServerAddress> servers;
  // One address without a comma is taken as it stands, as the library would take it.
  if (hosts.find(',') == std::string_view::npos && hosts.find(':') == std::string_view::npos) {
    return {{std::string(hosts), default_port}};
  }
  while (true) {
    const std::size_t comma = hosts.find(',');
    const std::string_view entry = trim(hosts.substr(0, comma));
    if (!entry.empty()) {
      ServerAddress server;
      if (!split_port(entry, server)) server = {std::string(entry), default_port};
      servers.push_back(std::move(server));
    }
    if (comma == std::string_view::npos) break;
    hosts.remove_prefix(comma + 1);
  }
  return servers;
}

}  // namespace community
