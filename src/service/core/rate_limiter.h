// Attempts counted per key (an address, an account) in fixed windows, kept in the database
// (table service_attempts) and timed by the database's clock, so that every instance of the
// service counts the same attempts: N instances allow what one allows. Past the limit, further
// attempts are turned away until the window that began with the first attempt ends.
#pragma once

#include "community/datastore.h"
#include "service/core/service_config.h"

#include <string>
#include <string_view>

namespace service {

// The table the counts live in (scripts/sql/service_account.sql creates it).
inline constexpr std::string_view attempts_table = "service_attempts";

class RateLimiter {
 public:
  // `kind` names the limit in the table (letters and _), so that two limits keep apart counts.
  RateLimiter(std::string_view kind, RateLimit limit) : kind_(kind), limit_(limit) {}

  // Counts an attempt for the key on the connection's database: 0 when it may go on, otherwise
  // the seconds until the key may try again; -1 when the count could not be made (the
  // connection's db_last_error tells why).
  int attempt(community::Connection* connection, std::string_view key) const;

 private:
  std::string kind_;
  RateLimit limit_;
};

}  // namespace service
