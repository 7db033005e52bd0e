// What a service call answers, ready to be written out: either a refusal (no token, too many
// attempts, no database session) or the outcome's name, the member's text and the call's
// further fields. Texts are GBK.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace service {

enum class Refusal {
  none,
  field,         // a value out of its range
  token,         // missing, unknown, expired or logged out
  rate_limited,  // too many attempts; retry_after_s says when to try again
  busy,          // every database session was in use, or the database was too busy to finish
  unreachable,   // the database did not answer
  internal,      // the database refused the service's own statement
};

struct Answer {
  Refusal refusal = Refusal::none;
  int retry_after_s = 0;
  std::string message;  // the member's text, or why the call was refused
  std::string outcome;  // the outcome's name; empty for a call without one
  std::vector<std::pair<std::string, std::string>> texts;
  std::vector<std::pair<std::string, std::int64_t>> numbers;
  bool listing = false;  // the answer lists rows (possibly none)
  std::vector<std::array<std::string, 5>> rows;
};

// The refusal for a database error (db_last_error; 0: no connection), with its text.
Answer refusal_for_error(unsigned error);

}  // namespace service
