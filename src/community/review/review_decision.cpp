/*
 * Approves or rejects a waiting submission as one transaction. Each public entry checks the
 * reviewer's text and then hands a body to run_decision, which commits only when the body answers
 * done. The body locks the submission row. For approval it then builds the listing and reads the
 * reward. It locks the submitter's row and finally writes the resource, the submission's state,
 * the member's counters and receipt, and the log. Any step that does not answer done ends the body
 * early, and its result becomes the decision's unless decision_after changes it.
 */
#include "review_decision.h"

#include "review_input.h"
#include "review_statements.h"
#include "submission_queue.h"

#include <optional>

namespace community {
namespace {

// Starts from an empty string, so the caller gets whatever db_read_field wrote into it.
std::string field(RecordSet* row, std::string_view column) {
  std::string value;
  db_read_field(row, column, value);
  return value;
}

// Carries no message: when the transaction rolls back, decision_after replaces it with the
// server's error text.
DecisionResult failed() { return {DecisionOutcome::server_failure, {}, {}}; }
DecisionResult refused(std::string message) { return {DecisionOutcome::refused, std::move(message), {}}; }

std::string quoted_title(std::string_view title) { return "《" + std::string(title) + "》"; }

// The waiting submission, locked until the decision's transaction ends.
struct Submission {
  std::string submitter;
  std::string title;
  std::string description;
  std::string address;
  std::string category;
};

// Locks the submission; anything but `done` ends the decision.
DecisionResult lock_waiting(Connection* c, std::int64_t number, Submission& submission) {
  // FOR UPDATE holds the row until commit or rollback, so a second reviewer on the same number
  // waits and then sees the first one's state.
  if (!db_execute(c, review_sql::submission_lock(c, number))) return failed();
  RecordSetPtr row = db_get_record_set(c);
  const std::string name = "投稿 " + int_to_text(number);
  if (db_row_count(row.get()) == 0) return {DecisionOutcome::not_found, name + " 不存在", {}};
  const std::string state = field(row.get(), "审核状态");
  // Any state other than waiting means someone decided first. The log's last 通过/驳回 row names who,
  // and without such a row the message falls back to the stored state.
  if (state != review_sql::kWaiting) {
    DecisionResult result{DecisionOutcome::already_decided, {}, read_earlier_decision(c, number)};
    if (result.earlier) {
      result.message = name + " 已由 " + result.earlier->reviewer + " 于 " + result.earlier->time + " 审核（" +
                       result.earlier->decision + "），本次未做改动";
    } else {
      result.message = name + " 已是“" + state + "”状态，本次未做改动";
    }
    return result;
  }
  // The order must match the Submission fields: submitter, title, description, address, category.
  submission = {field(row.get(), "ID"), field(row.get(), "标题"), field(row.get(), "说明"), field(row.get(), "地址"),
                field(row.get(), "分类")};
  return {DecisionOutcome::done, {}, {}};
}

// The submitter's row, locked.
struct Member {
  std::int64_t coins = 0;
  std::int64_t submissions = 0;
};

DecisionResult lock_member(Connection* c, std::string_view account, Member& member) {
  if (!db_execute(c, review_sql::member_lock(c, account))) return failed();
  RecordSetPtr row = db_get_record_set(c);
  // The server's collation may match another spelling of the name: only the same bytes count.
  if (db_row_count(row.get()) == 0 || field(row.get(), "账号") != account) {
    return {DecisionOutcome::not_found, "投稿人 " + std::string(account) + " 的账号不存在", {}};
  }
  // Only read here; the new values are computed with overflow checks in run_approval.
  member = {text_to_int(field(row.get(), "Quenbo币")), text_to_int(field(row.get(), "投稿量"))};
  return {DecisionOutcome::done, {}, {}};
}

// A plain whole number of at most 18 digits; nothing otherwise.
std::optional<std::int64_t> plain_count(std::string_view text) {
  // At most 18 digits always fits an int64. For example, "5" gives 5, while "-1", "5.0" and ""
  // give nothing.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  return text_to_int(text);
}

// The community's reward for an accepted submission: the settings row's, or the default.
DecisionResult read_reward(Connection* c, std::int64_t& reward) {
  if (!db_execute(c, review_sql::reward_select())) return failed();
  RecordSetPtr row = db_get_record_set(c);
  // Without a settings row the reward is kDefaultReward, and the approval goes on.
  if (db_row_count(row.get()) == 0) {
    reward = kDefaultReward;
    return {DecisionOutcome::done, {}, {}};
  }
  const std::string text = field(row.get(), "投稿奖励");
  const std::optional<std::int64_t> value = plain_count(text);
  // A malformed setting refuses the approval rather than quietly using the default, and the
  // message shows the stored text.
  if (!value) return refused("投稿奖励设置无效：“" + text + "”，应为不小于0的整数");
  reward = *value;
  return {DecisionOutcome::done, {}, {}};
}

bool others_waiting(Connection* c, std::string_view account, std::int64_t number, bool& waiting) {
  if (!db_execute(c, review_sql::others_waiting_count(c, account, number))) return false;
  RecordSetPtr row = db_get_record_set(c);
  std::string count;
  db_read_column(row.get(), 0, count);
  // Only whether any other submission is waiting matters; it sets the member's 正在审核的资源 flag.
  waiting = text_to_int(count) > 0;
  return true;
}

// The statements every decision ends with: the submission's state, the member's row, his
// receipt and the log.
bool write_decision(Connection* c, std::int64_t number, std::string_view account, std::string_view state,
                    const review_sql::MemberChange& change, std::string_view decision, std::string_view reason) {
  // Stops at the first failed statement, leaving run_decision to roll back what was already
  // written.
  return sql::db_update(c, review_sql::decide_submission(c, number, state)) &&
         sql::db_update(c, review_sql::member_after_decision(c, account, change)) &&
         sql::db_insert(c, review_sql::receipt_insert(c, account, change.receipt)) &&
         sql::db_insert(c, review_sql::log_insert(c, number, account, decision, reason));
}

// The texts the submission is listed with, the reviewer's corrections applied.
struct Listing {
  std::string title;
  std::string description;
  std::string address;
  sql::Category category = sql::Category::featured;
};

DecisionResult listing_for(std::int64_t number, const Submission& s, const Corrections& corrections, Listing& listing) {
  // Each unset correction keeps the member's text. A given category wins; otherwise the member's
  // category text must match one of the four resource tables exactly.
  listing.title = corrections.title.value_or(s.title);
  listing.description = corrections.description.value_or(s.description);
  listing.address = corrections.address.value_or(s.address);
  const std::optional<sql::Category> category =
      corrections.category ? corrections.category : review_sql::category_named(s.category);
  if (!category) {
    return refused("投稿 " + int_to_text(number) + " 的分类“" + s.category +
                   "”不是精品资源、编程源码、软件辅助、活动线报之一，请指定分类");
  }
  listing.category = *category;
  // A title of nothing but spaces counts as empty. It is checked after corrections, so the
  // reviewer can supply a title in the same call.
  if (listing.title.find_first_not_of(' ') == std::string::npos) return refused("标题为空，请先填写标题");
  return {DecisionOutcome::done, {}, {}};
}

DecisionResult run_approval(Connection* c, std::int64_t number, const Corrections& corrections) {
  Submission s;
  // Every lock and check comes before the first write, so any early return leaves nothing to undo.
  if (DecisionResult r = lock_waiting(c, number, s); r.outcome != DecisionOutcome::done) return r;
  Listing listing;
  if (DecisionResult r = listing_for(number, s, corrections, listing); r.outcome != DecisionOutcome::done) return r;
  std::int64_t reward = 0;
  if (DecisionResult r = read_reward(c, reward); r.outcome != DecisionOutcome::done) return r;
  Member member;
  if (DecisionResult r = lock_member(c, s.submitter, member); r.outcome != DecisionOutcome::done) return r;
  // An empty result from either sum refuses the whole approval, telling the reviewer the counter
  // has reached its limit.
  const std::optional<std::int64_t> submissions = checked_sum(member.submissions, 1);
  const std::optional<std::int64_t> coins = checked_sum(member.coins, reward);
  if (!submissions || !coins) return refused("投稿人的投稿量或Quenbo币已达上限，无法发放奖励");
  // Both counters are set here. Rejection's default MemberChange leaves them unset, so only the
  // receipt and the flag change.
  review_sql::MemberChange change{submissions, coins, {}, false};
  if (!others_waiting(c, s.submitter, number, change.still_waiting)) return failed();
  change.receipt = "您的投稿" + quoted_title(listing.title) + "已通过审核，奖励" + int_to_text(reward) + "个Quenbo币";
  // The listing row goes into the chosen category's table in the submitter's name, and only then
  // are the decision statements run.
  const bool written = sql::db_insert(c, review_sql::resource_insert(c, listing.category, s.submitter, listing.title,
                                                                     listing.description, listing.address)) &&
                       write_decision(c, number, s.submitter, review_sql::kApproved, change, review_sql::kApprove, {});
  if (!written) return failed();
  // For example, number 7 titled A in 精品资源 with a reward of 5 gives: 投稿
  // 7《A》已通过，发布在“精品资源”，<account> 获得 5 个Quenbo币.
  return {DecisionOutcome::done,
          "投稿 " + int_to_text(number) + quoted_title(listing.title) + "已通过，发布在“" +
              std::string(sql::category_table(listing.category)) + "”，" + s.submitter + " 获得 " +
              int_to_text(reward) + " 个Quenbo币",
          {}};
}

DecisionResult run_rejection(Connection* c, std::int64_t number, std::string_view reason) {
  Submission s;
  if (DecisionResult r = lock_waiting(c, number, s); r.outcome != DecisionOutcome::done) return r;
  Member member;
  if (DecisionResult r = lock_member(c, s.submitter, member); r.outcome != DecisionOutcome::done) return r;
  review_sql::MemberChange change;
  if (!others_waiting(c, s.submitter, number, change.still_waiting)) return failed();
  // The receipt quotes the member's own title, since rejection takes no corrections.
  change.receipt = "您的投稿" + quoted_title(s.title) + "未通过审核，原因：" + std::string(reason);
  if (!write_decision(c, number, s.submitter, review_sql::kRejected, change, review_sql::kReject, reason)) {
    return failed();
  }
  return {DecisionOutcome::done,
          "投稿 " + int_to_text(number) + quoted_title(s.title) + "已驳回，原因：" + std::string(reason),
          {}};
}

}  // namespace

namespace {

// What a finished transaction means for a decision whose body ended with `body`.
DecisionResult decision_after(Connection* connection, TransactionResult ended, DecisionResult body) {
  // Only a committed transaction lets the body's own result stand unchanged.
  switch (ended) {
    case TransactionResult::committed: return body;
    // The answer to COMMIT was lost, so the decision may have been kept. The reviewer is told to
    // check before repeating it.
    case TransactionResult::unconfirmed:
      return {DecisionOutcome::unconfirmed, "网络中断，审核结果未能确认：请刷新后查看结果，确认前不要重复操作", {}};
    case TransactionResult::abandoned:
      return {DecisionOutcome::server_failure, review_failure_text(db_last_error(connection)), {}};
    case TransactionResult::rolled_back: break;
  }
  // A statement (or the COMMIT) was refused: nothing was kept. A text the server cannot store
  // is the reviewer's to mend, not the server's failure.
  if (body.outcome == DecisionOutcome::done || body.outcome == DecisionOutcome::server_failure) {
    const unsigned error = db_last_error(connection);
    const DecisionOutcome outcome = text_refused(error) ? DecisionOutcome::refused : DecisionOutcome::server_failure;
    return {outcome, review_failure_text(error), {}};
  }
  return body;
}

}  // namespace

DecisionResult run_decision(Connection* connection, const std::function<DecisionResult()>& body) {
  DecisionResult result;
  // The body's result is captured in `result` because db_transaction learns only whether to commit
  // or roll back.
  const TransactionResult ended = db_transaction(connection, [&] {
    result = body();
    return result.outcome == DecisionOutcome::done ? TransactionEnd::commit : TransactionEnd::roll_back;
  });
  return decision_after(connection, ended, std::move(result));
}

DecisionResult approve_submission(Connection* connection, std::int64_t number, const Corrections& corrections) {
  // Only corrections that are present are checked. Each must be valid GBK, and a problem is named
  // after its field.
  const std::pair<std::string_view, const std::optional<std::string>*> texts[] = {
      {"标题", &corrections.title}, {"说明", &corrections.description}, {"地址", &corrections.address}};
  for (const auto& [what, text] : texts) {
    if (!*text) continue;
    if (std::optional<std::string> problem = text_problem(what, **text)) return refused(*problem);
  }
  return run_decision(connection, [&] { return run_approval(connection, number, corrections); });
}

DecisionResult reject_submission(Connection* connection, std::int64_t number, std::string_view reason) {
  if (std::optional<std::string> problem = reason_problem(reason)) return refused(*problem);
  return run_decision(connection, [&] { return run_rejection(connection, number, reason); });
}

}  // namespace community
