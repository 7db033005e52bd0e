// The proposal's statements and what the member is told about them.
#include "community/submission.h"

#include "community/statements.h"

namespace community {

bool submission_filled_in(std::string_view title, std::string_view description) {
  return title.size() >= 2 || description.size() >= 6;
}

std::string_view submission_failure_text(unsigned error) {
  constexpr unsigned data_too_long = 1406;
  constexpr unsigned incorrect_string_value = 1366;
  if (error == data_too_long) return "投稿失败：标题、说明或地址太长，请缩短后重试";
  if (error == incorrect_string_value) return "投稿失败：内容中有无法保存的字符，请修改后重试";
  return "投稿失败，原因可能是：服务器地址错误，或网络问题";
}

SubmissionResult submit_proposal(Connection* connection, std::string_view account, const Proposal& proposal) {
  if (!submission_filled_in(proposal.title, proposal.description)) {
    return {SubmissionOutcome::not_filled_in, "请认真填写要发布的资源"};
  }
  const TransactionResult result = db_transaction(connection, [&] {
    const bool stored =
        sql::db_insert(connection, sql::submission_insert(connection, account, proposal.title, proposal.description,
                                                          proposal.address, proposal.category)) &&
        sql::db_update(connection, sql::under_review_update(connection, account)) &&
        sql::db_update(connection, sql::submission_receipt_update(connection, account));
    return stored ? TransactionEnd::commit : TransactionEnd::roll_back;
  });
  if (result == TransactionResult::unconfirmed) {
    return {SubmissionOutcome::unconfirmed, std::string(submission_unconfirmed_text)};
  }
  if (result != TransactionResult::committed) {
    return {SubmissionOutcome::failed, std::string(submission_failure_text(db_last_error(connection)))};
  }
  return {SubmissionOutcome::submitted, "投稿成功，进入官方审核\r\n审核时间为12小时内！"};
}

}  // namespace community
