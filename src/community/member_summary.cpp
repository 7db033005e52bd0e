/*
 * Reads the member's account row into the panel's texts and builds the three labelled lines from
 * them. The texts change only when the row was found, so a failed or missing read keeps the last
 * values shown.
 */
#include "community/member_summary.h"

#include "community/account_row.h"
#include "community/server_failure.h"

namespace community {

MemberTextsRead read_member_texts(Connection* connection, std::string_view account, MemberTexts& texts) {
  const AccountRow row = read_account_row(connection, account);
  if (row.failed) return {.failure = server_failure_text(row.error)};
  if (!row.found) return {.failure = "账号不存在"};
  texts.coins = row.coins;
  texts.submissions = row.submissions;
  texts.receipt = row.receipt;
  return {.read = true};
}

MemberLines member_lines(const MemberTexts& texts) {
  return {"Quenbo币：" + texts.coins, "投稿量：" + texts.submissions, "消息：" + texts.receipt};
}

}  // namespace community
