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

// How reading the member's texts ended.
struct MemberTextsRead {
  bool read = false;      // false: `texts` are as they were and `failure` says why
  std::string failure{};  // the server's failure (server_failure_text) or "账号不存在"
};

// Reads the account's row into `texts`.
MemberTextsRead read_member_texts(Connection* connection, std::string_view account, MemberTexts& texts);

// The panel's three lines: "Quenbo币：", "投稿量：" and "消息：" followed by the texts exactly as
// read.
struct MemberLines {
  std::string coins;
  std::string submissions;
  std::string receipt;
};
MemberLines member_lines(const MemberTexts& texts);

}  // namespace community
