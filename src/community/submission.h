// A member's proposal of a resource for review: the proposal row and the member's two notes
// about it, kept together or not at all. Answers an outcome and the text the member is shown.
#pragma once

#include "community/datastore.h"

#include <string>
#include <string_view>

namespace community {

struct Proposal {
  std::string_view title;
  std::string_view description;
  std::string_view address;
  std::string_view category;
};

enum class SubmissionOutcome {
  not_filled_in,  // "请认真填写要发布的资源"; nothing was sent
  submitted,      // "投稿成功，进入官方审核\r\n审核时间为12小时内！"
  unconfirmed,    // the answer to the COMMIT was lost: the proposal may have been stored
  failed,         // nothing was stored; the text tells why (submission_failure_text)
};

// What the member is told when the answer to the proposal's commit was lost.
inline constexpr std::string_view submission_unconfirmed_text =
    "网络中断，投稿结果未能确认，请稍后在个人中心查看，确认前不要重复投稿";

struct SubmissionResult {
  SubmissionOutcome outcome = SubmissionOutcome::failed;
  std::string message;
};

// A proposal is worth sending when its title has 2 GBK bytes or its description 6.
bool submission_filled_in(std::string_view title, std::string_view description);

// What the member is told when the server refused the proposal: a text too long for its
// column or one it cannot store are the member's to mend; a busy server (rows another session
// holds) says to try again later; anything else is the connection's.
std::string_view submission_failure_text(unsigned error);

// Sends the account's proposal as one transaction.
SubmissionResult submit_proposal(Connection* connection, std::string_view account, const Proposal& proposal);

// As submit_proposal, but while the account has a proposal under review (正在审核的资源 '1') a
// new one is refused (failed, "你有一条投稿正在审核中，请耐心等待！"); the check belongs to the
// transaction, so two proposals sent at once cannot both pass it.
SubmissionResult submit_single_proposal(Connection* connection, std::string_view account, const Proposal& proposal);

}  // namespace community
