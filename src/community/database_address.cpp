#include "community/database_address.h"

#include "deployment.h"

#include <random>
#include <vector>

namespace community {

DatabaseAddress deployment_database() {
  // The library's default port is written as 0 so that a standard deployment sends exactly
  // what the library would choose itself.
  unsigned port = deployment::db_port == 3306 ? 0 : deployment::db_port;
  DatabaseAddress address{deployment::db_host, deployment::db_user, deployment::db_password, deployment::db_name, port};
  address.server_ca_pem = deployment::db_ca_pem;
  return address;
}

std::string hosts_from(std::string_view hosts, std::size_t first) {
  const std::string_view original = hosts;
  if (hosts.find(',') == std::string_view::npos) return std::string(hosts);
  std::vector<std::string_view> entries;
  while (true) {
    const std::size_t comma = hosts.find(',');
    std::string_view entry = hosts.substr(0, comma);
    while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t')) entry.remove_prefix(1);
    while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t')) entry.remove_suffix(1);
    if (!entry.empty()) entries.push_back(entry);
    if (comma == std::string_view::npos) break;
    hosts.remove_prefix(comma + 1);
  }
  // Nothing to choose between: the text goes to the library as it was written.
  if (entries.size() < 2) return std::string(original);
  std::string text;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) text += ',';
    text += entries[(first + i) % entries.size()];
  }
  return text;
}

ConnectionPtr connect(const DatabaseAddress& address) {
  std::random_device seed;
  const std::size_t first = std::uniform_int_distribution<std::size_t>(0, 1023)(seed);
  return db_connect(hosts_from(address.host, first), address.user, address.password, address.database, address.port,
                    address.server_ca_pem);
}

}  // namespace community
