// The member who logged in and the main window's caption that names them.
#pragma once

#include <string>
#include <string_view>

namespace community {

// The main window's caption; once a member has logged in it ends with " id " and the account.
inline std::string main_window_caption(std::string_view version, std::string_view account = {}) {
  std::string caption = "Quenbo资源社区   " + std::string(version) + " beta  - 正式版";
  if (!account.empty()) caption += " id " + std::string(account);
  return caption;
}

// Set by a successful log-in and kept for the rest of the process.
struct AccountSession {
  std::string current_account;
  int logged_in = 0;
};

}  // namespace community
