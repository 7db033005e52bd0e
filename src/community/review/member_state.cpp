/*
 * Bans a member or lifts the ban. Both entry points check the account and reason text first. They
 * then run one transaction that locks the member's row, compares its 帐号状态 with the state asked
 * for, and writes the new state plus a review-log row. A StateChange record holds everything that
 * differs between the two directions, so run_change serves both. The outcome is refused for bad
 * input, not_found, unchanged when the member is already in that state, done, or a server failure.
 */
#include "member_state.h"

#include "review_decision.h"
#include "review_input.h"
#include "review_statements.h"

#include <optional>

namespace community {
namespace {

// The state asked for, the log's word for it and what the reviewer is told.
struct StateChange {
  std::string_view state;
  std::string_view decision;
  std::string_view done;       // after the account name
  std::string_view unchanged;  // after the account name
};

constexpr StateChange kBanning{review_sql::kBanned, review_sql::kBan, " 已封禁", " 已是封禁状态，本次未做改动"};
constexpr StateChange kLifting{review_sql::kNormal, review_sql::kLiftBan, " 已解除封禁", " 未被封禁，本次未做改动"};

// Runs inside run_decision's transaction, which commits only on done. So not_found and unchanged
// leave the row lock released and nothing written.
DecisionResult run_change(Connection* c, std::string_view account, std::string_view reason, const StateChange& change) {
  const std::string name = "账号 " + std::string(account);
  if (!db_execute(c, review_sql::member_lock(c, account))) return {DecisionOutcome::server_failure, {}, {}};
  RecordSetPtr row = db_get_record_set(c);
  std::string found;
  std::string state;
  db_read_field(row.get(), "账号", found);
  db_read_field(row.get(), "帐号状态", state);
  // Only an exact byte match counts as the member, because the server's lookup may match another
  // spelling of the name.
  if (db_row_count(row.get()) == 0 || found != account) return {DecisionOutcome::not_found, name + " 不存在", {}};
  // Lifting a ban makes the state 正常 whatever else it was.
  if (state == change.state) return {DecisionOutcome::unchanged, name + std::string(change.unchanged), {}};
  // && stops at the first failed statement, and the rollback then undoes the state update. The log
  // row carries no submission number (nullopt) because the decision concerns an account.
  const bool written = sql::db_update(c, review_sql::member_state_update(c, account, change.state)) &&
                       sql::db_insert(c, review_sql::log_insert(c, std::nullopt, account, change.decision, reason));
  if (!written) return {DecisionOutcome::server_failure, {}, {}};
  return {DecisionOutcome::done, name + std::string(change.done) + "，原因：" + std::string(reason), {}};
}

DecisionResult change_state(Connection* c, std::string_view account, std::string_view reason,
                            const StateChange& change) {
  if (std::optional<std::string> problem = text_problem("账号", account)) {
    return {DecisionOutcome::refused, *problem, {}};
  }
  if (std::optional<std::string> problem = reason_problem(reason)) return {DecisionOutcome::refused, *problem, {}};
  // Both texts are checked before any statement is sent, so refused input never opens a
  // transaction.
  return run_decision(c, [&] { return run_change(c, account, reason, change); });
}

}  // namespace

DecisionResult ban_member(Connection* connection, std::string_view account, std::string_view reason) {
  return change_state(connection, account, reason, kBanning);
}

DecisionResult lift_member_ban(Connection* connection, std::string_view account, std::string_view reason) {
  return change_state(connection, account, reason, kLifting);
}

}  // namespace community
