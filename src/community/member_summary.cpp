#include "community/member_summary.h"

#include "community/account_row.h"

namespace community {

bool read_member_texts(Connection* connection, std::string_view account, MemberTexts& texts) {
  const AccountRow row = read_account_row(connection, account);
  if (!row.found) return false;
  texts.coins = row.coins;
  texts.submissions = row.submissions;
  texts.receipt = row.receipt;
  return true;
}

MemberLines member_lines(const MemberTexts& texts) {
  return {"Quenbo币：" + texts.coins, "投稿量：" + texts.submissions, "消息：" + texts.receipt};
}

}  // namespace community
