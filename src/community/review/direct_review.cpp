/*
 * Implements the Review interface by passing the raw pointer of the connection it owns to the free
 * functions for the queue, decisions and member state. open_review connects with the reviewer's
 * login and hands that connection to a new DirectReview. If the connection fails, it returns a
 * null review and a message instead.
 */
#include "community/review/direct_review.h"

#include "member_state.h"
#include "review_decision.h"
#include "submission_queue.h"

#include <utility>

namespace community {

// Takes ownership of the connection and holds it for the object's lifetime; every call lends it
// out through get().
DirectReview::DirectReview(ConnectionPtr connection) : connection_(std::move(connection)) {}

QueueResult DirectReview::list_waiting() { return list_waiting_submissions(connection_.get()); }

SubmissionLookup DirectReview::show(std::int64_t number) { return find_submission(connection_.get(), number); }

DecisionResult DirectReview::approve(std::int64_t number, const Corrections& corrections) {
  return approve_submission(connection_.get(), number, corrections);
}

DecisionResult DirectReview::reject(std::int64_t number, std::string_view reason) {
  return reject_submission(connection_.get(), number, reason);
}

DecisionResult DirectReview::ban(std::string_view account, std::string_view reason) {
  return ban_member(connection_.get(), account, reason);
}

DecisionResult DirectReview::lift_ban(std::string_view account, std::string_view reason) {
  return lift_member_ban(connection_.get(), account, reason);
}

ReviewOpening open_review(const ReviewerLogin& login) {
  ConnectionPtr connection =
      db_connect(login.server, login.account, login.password, login.database, login.port, login.server_ca_pem);
  // A null connection is the only sign of failure here. An unreachable server and a wrong account
  // or password are not told apart, so the message names both.
  if (!connection) {
    return {nullptr, "无法登录社区数据库 " + login.database + "：服务器无法连接，或审核账号、密码有误"};
  }
  return {std::make_unique<DirectReview>(std::move(connection)), {}};
}

}  // namespace community
