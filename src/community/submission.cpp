// The proposal's statements and what the member is told about them.
#include "community/submission.h"

#include "community/server_failure.h"
#include "community/statements.h"

#include <optional>

namespace community {

// Byte counts, so either test alone is enough: an empty title with a 6-byte description passes,
// while a 1-byte title with a 5-byte description is refused.
bool submission_filled_in(std::string_view title, std::string_view description) {
  return title.size() >= 2 || description.size() >= 6;
}

std::string_view submission_failure_text(unsigned error) {
  // These two server error numbers are the member's to mend; any other number is checked for a
  // busy server and otherwise gets the connection text.
  constexpr unsigned data_too_long = 1406;
  constexpr unsigned incorrect_string_value = 1366;
  if (error == data_too_long) return "投稿失败：标题、说明或地址太长，请缩短后重试";
  if (error == incorrect_string_value) return "投稿失败：内容中有无法保存的字符，请修改后重试";
  if (server_was_busy(error)) return server_busy_text;
  return "投稿失败，原因可能是：服务器地址错误，或网络问题";
}

namespace {

constexpr std::string_view under_review_text = "你有一条投稿正在审核中，请耐心等待！";

// Whether the account's row says a proposal of it awaits review; nullopt when it cannot be read.
std::optional<bool> has_proposal_under_review(Connection* connection, std::string_view account) {
  // A select that fails gives nullopt, which send_proposal treats as a roll-back and not as
  // "nothing under review".
  if (!db_execute(connection, sql::account_select(connection, account))) return std::nullopt;
  RecordSetPtr row = db_get_record_set(connection);
  std::string flag;
  db_read_field(row.get(), "正在审核的资源", flag);
  // Only the exact text "1" counts as under review; an empty or unreadable field reads as false.
  return flag == "1";
}

SubmissionResult send_proposal(Connection* connection, std::string_view account, const Proposal& proposal,
                               bool one_at_a_time) {
  if (!submission_filled_in(proposal.title, proposal.description)) {
    return {SubmissionOutcome::not_filled_in, "请认真填写要发布的资源"};
  }
  bool under_review = false;
  // The check and the three writes share one transaction, so the proposal row and both account
  // updates are kept together or not at all, and any roll_back undoes them all.
  const TransactionResult result = db_transaction(connection, [&] {
    if (one_at_a_time) {
      const std::optional<bool> waiting = has_proposal_under_review(connection, account);
      // under_review is captured by reference so that the result mapping below can tell a refusal
      // apart from a failed read or write.
      under_review = waiting.value_or(false);
      if (!waiting || under_review) return TransactionEnd::roll_back;
    }
    const bool stored =
        sql::db_insert(connection, sql::submission_insert(connection, account, proposal.title, proposal.description,
                                                          proposal.address, proposal.category)) &&
        sql::db_update(connection, sql::under_review_update(connection, account)) &&
        sql::db_update(connection, sql::submission_receipt_update(connection, account));
    return stored ? TransactionEnd::commit : TransactionEnd::roll_back;
  });
  // This is tested first because the commit may have landed, so no failure text may be shown.
  if (result == TransactionResult::unconfirmed) {
    return {SubmissionOutcome::unconfirmed, std::string(submission_unconfirmed_text)};
  }
  // A roll-back with the flag set means the one-at-a-time check refused the proposal.
  if (result == TransactionResult::rolled_back && under_review) {
    return {SubmissionOutcome::failed, std::string(under_review_text)};
  }
  // This also covers a failed read of the flag, since under_review stays false then, so the member
  // sees the text for the server's last error.
  if (result != TransactionResult::committed) {
    return {SubmissionOutcome::failed, std::string(submission_failure_text(db_last_error(connection)))};
  }
  return {SubmissionOutcome::submitted, "投稿成功，进入官方审核\r\n审核时间为12小时内！"};
}

}  // namespace

SubmissionResult submit_proposal(Connection* connection, std::string_view account, const Proposal& proposal) {
  return send_proposal(connection, account, proposal, false);
}

SubmissionResult submit_single_proposal(Connection* connection, std::string_view account, const Proposal& proposal) {
  return send_proposal(connection, account, proposal, true);
}

}  // namespace community
