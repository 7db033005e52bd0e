// The protocol's calls as HTTP routes: POST /v1/NAME with a JSON object, answered with a JSON
// object; every refusal (malformed or oversized body, a field missing or not GBK, no token,
// too many attempts, no database) answers its status with {"error", "message"}.
#pragma once

#include "service/core/service_operations.h"

#include <string>
#include <vector>

namespace httplib {
class Server;
}

namespace service {

// The caller a call acts for and the log names is the peer's address, or, behind one of the
// trusted proxies, the address its X-Forwarded-For ends with.
void add_routes(httplib::Server& server, ServiceOperations& operations,
                const std::vector<std::string>& trusted_proxies);

// Answers every refusal httplib makes itself (unknown path, body past the limit) in the same
// JSON form, and logs one line per request on stderr: method, path, status, milliseconds and
// the caller's address. Bodies and headers, and so passwords and tokens, are never logged.
void add_refusals_and_log(httplib::Server& server, const std::vector<std::string>& trusted_proxies);

}  // namespace service
