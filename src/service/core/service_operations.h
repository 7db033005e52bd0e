// The service's calls, without HTTP: each takes the request's values (GBK) and answers the
// outcome the community layer's own operation gives, run on a leased database session. The
// member a call acts for is always the one its token names.
#pragma once

#include "service/core/rate_limiter.h"
#include "service/core/service_answer.h"
#include "service/core/service_config.h"
#include "service/core/session_pool.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace service {

struct SubmissionFields {
  std::string title;
  std::string description;
  std::string address;
  std::string category;
};

class ServiceOperations {
 public:
  explicit ServiceOperations(const ServiceConfig& config);

  Answer settings();
  // Category 0..3, rows [offset, offset + limit), limit at most max_page_rows.
  Answer category(std::int64_t category, std::int64_t offset, std::int64_t limit);
  // An empty token: a visitor, never charged.
  Answer open(std::string_view token, std::string_view publisher);
  Answer member(std::string_view token);
  Answer log_in(std::string_view address, std::string_view account, std::string_view password);
  Answer log_out(std::string_view token);
  Answer register_account(std::string_view address, std::string_view account, std::string_view password);
  Answer transfer(std::string_view token, std::string_view recipient, std::string_view amount_text);
  Answer submit(std::string_view token, const SubmissionFields& fields);
  Answer visit(std::string_view address, std::string_view site_id);

  static constexpr std::int64_t max_page_rows = 5000;

 private:
  // The lease's shortage as a refusal; none when it holds a session.
  static Answer shortage(const SessionPool::Lease& lease);
  // The token's member into `account`; a refusal when there is none.
  Answer authorise(community::Connection* connection, std::string_view token, std::string& account);
  // Counts the attempt against both limits; a refusal past either, or when it cannot be counted.
  static Answer limit(community::Connection* connection, const RateLimiter& by_address, const RateLimiter& by_account,
                      std::string_view address, std::string_view account);

  int token_lifetime_s_;
  SessionPool pool_;
  RateLimiter log_in_by_address_;
  RateLimiter log_in_by_account_;
  RateLimiter registration_by_address_;
  RateLimiter registration_by_account_;
};

}  // namespace service
