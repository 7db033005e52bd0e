// The review of members' submissions, for the few trusted people who take them into the lists:
// the queue, a submission's details, approval, rejection, a member's ban and its lifting. No
// user interface: each call answers a typed outcome and the text the reviewer is shown, so the
// command line and a desktop program put the same review in front of a reviewer.
//
// One transaction per decision. A decision on a submission another reviewer decided meanwhile
// changes nothing and says who decided what. Every decision leaves a row in the review log.
#pragma once

#include "community/statements.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace community {

// A submission as the review sees it, with its submitter's row and where else its address is.
struct SubmissionDetails {
  std::int64_t number = 0;  // 序号: how reviewers address it
  std::string submitter;    // ID: the member's account
  std::string title;
  std::string description;
  std::string address;
  std::string category;      // as the member sent it; possibly none of the four
  std::string state;         // 审核状态
  std::string submitted_at;  // as the server shows it
  std::int64_t age_seconds = 0;
  bool submitter_found = false;  // the member's row exists; the three below are empty otherwise
  std::string submitter_coins;
  std::string submitter_submissions;
  std::string submitter_state;
  std::vector<std::string> listed_in;      // resource tables that already list the address
  std::vector<std::int64_t> also_waiting;  // other waiting submissions with the same address
};

// The warning a reviewer sees about a submission's address; empty when there is none.
std::string duplicate_warning(const SubmissionDetails& submission);

// How long a submission has waited: "3天2小时", "2小时5分钟", "7分钟".
std::string waiting_time_text(std::int64_t seconds);

// The queue: waiting submissions, oldest first.
struct QueueResult {
  bool listed = false;  // false: `failure` says why
  std::string failure;
  std::vector<SubmissionDetails> submissions;
};

// Who decided a submission before, from the review log.
struct EarlierDecision {
  std::string reviewer;
  std::string decision;  // "通过" or "驳回"
  std::string reason;
  std::string time;
};

// One submission in whatever state.
struct SubmissionLookup {
  enum class Outcome { found, not_found, failed } outcome = Outcome::failed;
  std::string message;  // for not_found and failed
  SubmissionDetails submission;
  std::optional<EarlierDecision> decision;  // for a decided submission, when the log has it
};

enum class DecisionOutcome {
  done,
  unchanged,        // the member already was in the state asked for: nothing written
  already_decided,  // another reviewer decided first: nothing written; `earlier` says how
  not_found,        // the submission or the member does not exist (any more)
  refused,          // the input or the data does not allow it (message says what); nothing written
  server_failure,   // the server could not be reached or refused: nothing written
  unconfirmed,      // the COMMIT's answer was lost: the decision may have been kept; not sent again
};

struct DecisionResult {
  DecisionOutcome outcome = DecisionOutcome::server_failure;
  std::string message;
  std::optional<EarlierDecision> earlier;  // for already_decided
};

// What a reviewer may correct before approving; unset fields keep the member's text.
struct Corrections {
  std::optional<std::string> title;
  std::optional<std::string> description;
  std::optional<std::string> address;
  std::optional<sql::Category> category;
};

// The longest reason a reviewer may give, in characters: the member reads it in his receipt.
inline constexpr std::size_t kLongestReason = 100;

class Review {
 public:
  virtual ~Review() = default;

  virtual QueueResult list_waiting() = 0;
  virtual SubmissionLookup show(std::int64_t number) = 0;
  // Lists the submission in its category (the corrected one, if given) in the member's name,
  // pays the reward and tells the member.
  virtual DecisionResult approve(std::int64_t number, const Corrections& corrections) = 0;
  // Refuses the submission with a reason the member reads.
  virtual DecisionResult reject(std::int64_t number, std::string_view reason) = 0;
  // Sets a member's 帐号状态 to "封禁" or back to "正常"; the reason goes into the log.
  virtual DecisionResult ban(std::string_view account, std::string_view reason) = 0;
  virtual DecisionResult lift_ban(std::string_view account, std::string_view reason) = 0;
};

// Where a reviewer signs in: the community database and the reviewer's own account. The
// password is what the reviewer typed; nothing keeps it.
struct ReviewerLogin {
  std::string server;  // host[:port], several separated by commas
  unsigned port = 0;   // 0: the library's default
  std::string account;
  std::string password;
  std::string database;
  std::string server_ca_pem = {};  // as DatabaseAddress's: TLS checked against it; empty: plain
};

struct ReviewOpening {
  std::unique_ptr<Review> review;  // null when the sign-in failed; `message` says so
  std::string message;
};

// The review on the community database itself (the direct way), signed in as the reviewer.
ReviewOpening open_review(const ReviewerLogin& login);

}  // namespace community
