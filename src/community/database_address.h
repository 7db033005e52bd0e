// Where the community database is: the compiled-in deployment values, or a test's own.
#pragma once

#include "community/datastore.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace community {

struct DatabaseAddress {
  std::string host;
  std::string user;
  std::string password;
  std::string database;
  unsigned port = 0;               // 0: the client library's default
  std::string server_ca_pem = {};  // the authority the servers' certificates chain to; empty: no TLS
};

// The values this build was configured with (cmake/Deployment.cmake).
DatabaseAddress deployment_database();

// db_connect with the address's values. Of several servers in the host text, the first tried is
// a random one, so that the members' programs spread over a cluster's nodes.
ConnectionPtr connect(const DatabaseAddress& address);

// The host text's entries from the one at `first` on, wrapping round (comma separated, blanks
// and empty entries left out); a text with fewer than two entries as it stands.
std::string hosts_from(std::string_view hosts, std::size_t first);

}  // namespace community
