// Log-in and registration: the checks a member's account and password pass, and the new
// account's two rows. Each answers an outcome and the text the member is shown.
#pragma once

#include "community/datastore.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace community {

// Account and password both need this many GBK bytes.
inline constexpr std::size_t minimum_credential_length = 6;

enum class LogInOutcome {
  too_short,        // "账号密码不能少于6位"
  server_failure,   // the account could not be read; the text tells why
  no_such_account,  // "账号不存在"
  wrong_password,   // "密码错误"
  banned,           // "帐号已被封禁，封号原因：恶意刷取Quenbo币或恶意投稿"
  logged_in,        // no text
};

struct LogInResult {
  LogInOutcome outcome = LogInOutcome::server_failure;
  std::string message;  // empty when logged in
};

// Checks the account and password against the account's row. The server's collation may match
// names without regard to case; only the same bytes count as the account.
LogInResult check_log_in(Connection* connection, std::string_view account, std::string_view password);

// Whether the password typed matches the one stored in the account's row (a server that keeps
// hashes compares by its hash; the program compares the bytes).
using PasswordCheck = std::function<bool(std::string_view stored, std::string_view typed)>;
// The same checks, with the password compared by `matches`.
LogInResult check_log_in(Connection* connection, std::string_view account, std::string_view password,
                         const PasswordCheck& matches);

enum class RegistrationOutcome {
  too_short,           // "账号密码不能少于6位"
  blank_name,          // only spaces: "注册失败，账号不能全是空格"
  server_failure,      // the account could not be looked up; the text tells why
  already_registered,  // "注册失败，该账号已被注册"
  similar_name,        // a member's name differs only by case or trailing spaces, as the server
                       // compares them: "注册失败，已有只差大小写或末尾空格的同名账号，请换一个账号"
  refused,             // the account row was refused: "账号注册失败"
  registered,          // "账号注册成功"
};

struct RegistrationResult {
  RegistrationOutcome outcome = RegistrationOutcome::server_failure;
  std::string message;
};

// Registers the account: its row (2 coins, the welcome message) and its review receipt. A name
// of only spaces, or one the server reads as an existing member's but for case and trailing
// spaces, is refused before anything is written.
RegistrationResult register_account(Connection* connection, std::string_view account, std::string_view password);

// What the account's row keeps of the password typed (a server that keeps hashes stores the
// hash); made only once the checks have passed.
using StoredPassword = std::function<std::string(std::string_view typed)>;
// The same registration, with the row keeping `stored(password)`.
RegistrationResult register_account(Connection* connection, std::string_view account, std::string_view password,
                                    const StoredPassword& stored);

}  // namespace community
