// A member's row of the accounts table, read by account name.
#pragma once

#include "community/datastore.h"

#include <string>
#include <string_view>

namespace community {

// The columns the member operations read; empty when the row was not found.
struct AccountRow {
  bool found = false;
  bool failed = false;      // the select itself failed: nothing is known about the row
  unsigned error = 0;       // then the server's error (0: no connection)
  std::string account;      // 账号
  std::string password;     // 密码
  std::string coins;        // Quenbo币
  std::string state;        // 帐号状态
  std::string submissions;  // 投稿量
  std::string receipt;      // 回执消息
};

// Selects the row whose 账号 the server matches with the name (its collation decides, so the
// caller compares `account` with the name itself). Not found, and failed, when the statement failed.
AccountRow read_account_row(Connection* connection, std::string_view name);

}  // namespace community
