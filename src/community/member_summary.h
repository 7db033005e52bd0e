// What the member panel shows of the logged-in member: coins, submission count and the latest
// receipt message, read from the account's row.
#pragma once

#include "community/datastore.h"

#include <string>
#include <string_view>

namespace community {

// The member's texts as last read; a failed read keeps them.
struct MemberTexts {
  std::string coins;
  std::string submissions;
  std::string receipt;
};

// Reads the account's row into `texts`; false, with the texts as they were, when it cannot be
// read.
bool read_member_texts(Connection* connection, std::string_view account, MemberTexts& texts);

// The panel's three lines: "Quenbo币：", "投稿量：" and "消息：" followed by the texts exactly as
// read.
struct MemberLines {
  std::string coins;
  std::string submissions;
  std::string receipt;
};
MemberLines member_lines(const MemberTexts& texts);

}  // namespace community
