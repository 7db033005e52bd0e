// The review's statements, built in one place like the members' catalogue (statements.h): each
// value escaped for the connection it goes on. These are exactly the statements the reviewer's
// account (scripts/sql/review_account.sql) is granted.
#pragma once

#include "community/datastore.h"
#include "community/statements.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace community::review_sql {

inline constexpr std::string_view kReviewLog = "审核记录";

// The values 审核状态 takes.
inline constexpr std::string_view kWaiting = "审核中";
inline constexpr std::string_view kApproved = "已通过";
inline constexpr std::string_view kRejected = "未通过";

// The values 帐号状态 takes.
inline constexpr std::string_view kBanned = "封禁";
inline constexpr std::string_view kNormal = "正常";

// The decisions of the log's 决定 column.
inline constexpr std::string_view kApprove = "通过";
inline constexpr std::string_view kReject = "驳回";
inline constexpr std::string_view kBan = "封禁";
inline constexpr std::string_view kLiftBan = "解封";

// The category whose table has this name, byte for byte.
std::optional<sql::Category> category_named(std::string_view name);

// Waiting submissions, oldest first, with their submitters and the duplicate checks.
std::string waiting_select();
// One submission in whatever state, by 序号.
std::string submission_select(const Connection* c, std::int64_t number);

// The submission's row, locked until the transaction ends: the decision's first statement.
std::string submission_lock(const Connection* c, std::int64_t number);
// The member's row, locked until the transaction ends.
std::string member_lock(const Connection* c, std::string_view account);
// How many other submissions of the member still wait.
std::string others_waiting_count(const Connection* c, std::string_view account, std::int64_t number);
// The reward of the settings row (投稿奖励).
std::string reward_select();
// The last approval or rejection the log holds for the submission.
std::string last_decision_select(const Connection* c, std::int64_t number);

// The accepted resource: its submitter, texts and the server's present time.
sql::Insert resource_insert(const Connection* c, sql::Category category, std::string_view submitter,
                            std::string_view title, std::string_view description, std::string_view address);
// 审核状态 of a waiting submission (a decided one is left as it is).
sql::Update decide_submission(const Connection* c, std::int64_t number, std::string_view state);

// What a decision writes into the submitter's row.
struct MemberChange {
  std::optional<std::int64_t> submissions;  // 投稿量
  std::optional<std::int64_t> coins;        // Quenbo币
  std::string receipt;                      // 回执消息
  bool still_waiting = false;               // 正在审核的资源: "1" or "0"
};
sql::Update member_after_decision(const Connection* c, std::string_view account, const MemberChange& change);
// 帐号状态 of a member.
sql::Update member_state_update(const Connection* c, std::string_view account, std::string_view state);
// The receipt appended to 审核回执.
sql::Insert receipt_insert(const Connection* c, std::string_view account, std::string_view receipt);
// A row of the review log; no submission for a ban. The reviewer is the session's account.
sql::Insert log_insert(const Connection* c, std::optional<std::int64_t> number, std::string_view account,
                       std::string_view decision, std::string_view reason);

}  // namespace community::review_sql
