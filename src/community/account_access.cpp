// Log-in and registration checks on the accounts table.
#include "community/account_access.h"

#include "community/account_row.h"
#include "community/server_failure.h"
#include "community/statements.h"

#include <optional>

namespace community {

namespace {

// The same text answers a too-short pair at log-in and at registration, so both outcomes show the
// member one message.
constexpr std::string_view too_short_text = "账号密码不能少于6位";
constexpr std::string_view banned_state = "封禁";
constexpr std::string_view blank_name_text = "注册失败，账号不能全是空格";
constexpr std::string_view similar_name_text = "注册失败，已有只差大小写或末尾空格的同名账号，请换一个账号";

// Lengths are bytes of the view, not characters: "abcde" (5 bytes) fails, while three double-byte
// GBK characters (6 bytes) pass.
bool too_short(std::string_view account, std::string_view password) {
  return account.size() < minimum_credential_length || password.size() < minimum_credential_length;
}

// Only spaces, tabs and full-width spaces (GBK A1 A1): a name nobody can tell from no name.
bool all_blank(std::string_view name) {
  // An empty name would answer true, but too_short runs first and turns it away before this loop
  // is reached.
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == ' ' || name[i] == '\t') continue;
    // The two-byte full-width space is consumed as one unit by stepping i once more; a lone 0xA1,
    // or one in the last byte, falls through to false. Example: " \xA1\xA1\t" is blank, " a" stops
    // at 'a'.
    if (name[i] == '\xA1' && i + 1 < name.size() && name[i + 1] == '\xA1') {
      ++i;
      continue;
    }
    return false;
  }
  return true;
}

// Whether the server holds a name it would read as this one but for case and trailing spaces.
// Unknown (nullopt) when the lookup failed.
std::optional<bool> similar_name_taken(Connection* connection, std::string_view account) {
  // A refused select answers nullopt rather than false, so the caller reports a server failure
  // instead of treating the name as free.
  if (!db_execute(connection, sql::similar_account_select(connection, account))) return std::nullopt;
  RecordSetPtr found = db_get_record_set(connection);
  std::string name;
  // Any row with a readable first column means a similar name exists; no row, or no record set at
  // all, reads as false.
  return db_read_column(found.get(), 0, name);
}

}  // namespace

LogInResult check_log_in(Connection* connection, std::string_view account, std::string_view password) {
  // The default check takes the stored password to be the typed bytes and compares them exactly.
  return check_log_in(connection, account, password,
                      [](std::string_view stored, std::string_view typed) { return stored == typed; });
}

LogInResult check_log_in(Connection* connection, std::string_view account, std::string_view password,
                         const PasswordCheck& matches) {
  // The length is checked before any statement, so a short pair never reaches the server.
  if (too_short(account, password)) return {LogInOutcome::too_short, std::string(too_short_text)};
  const AccountRow row = read_account_row(connection, account);
  if (row.failed) return {LogInOutcome::server_failure, server_failure_text(row.error)};
  // The byte comparison turns away a row the collation matched only by case or trailing spaces, so
  // typing "Alice1" never logs into "alice1".
  if (!row.found || row.account != account) return {LogInOutcome::no_such_account, "账号不存在"};
  // The password is checked before the ban, so a banned account with a wrong password answers
  // wrong_password.
  if (!matches(row.password, password)) return {LogInOutcome::wrong_password, "密码错误"};
  if (row.state == banned_state) {
    return {LogInOutcome::banned, "帐号已被封禁，封号原因：恶意刷取Quenbo币或恶意投稿"};
  }
  return {LogInOutcome::logged_in, {}};
}

RegistrationResult register_account(Connection* connection, std::string_view account, std::string_view password) {
  return register_account(connection, account, password, [](std::string_view typed) { return std::string(typed); });
}

RegistrationResult register_account(Connection* connection, std::string_view account, std::string_view password,
                                    const StoredPassword& stored) {
  if (too_short(account, password)) return {RegistrationOutcome::too_short, std::string(too_short_text)};
  // Six spaces answer blank_name; three spaces answer too_short, because length comes first.
  if (all_blank(account)) return {RegistrationOutcome::blank_name, std::string(blank_name_text)};
  const AccountRow row = read_account_row(connection, account);
  if (row.failed) return {RegistrationOutcome::server_failure, server_failure_text(row.error)};
  // An exact match is already_registered; a row matched only by the collation falls through to the
  // similar-name lookup.
  if (row.found && row.account == account) {
    return {RegistrationOutcome::already_registered, "注册失败，该账号已被注册"};
  }
  const std::optional<bool> similar = similar_name_taken(connection, account);
  // similar_name_taken carries no error number, so the reason is read from the connection's last
  // statement.
  if (!similar) return {RegistrationOutcome::server_failure, server_failure_text(db_last_error(connection))};
  if (*similar) return {RegistrationOutcome::similar_name, std::string(similar_name_text)};
  // stored(password) is called only here, after every check has passed.
  if (!sql::db_insert(connection, sql::account_insert(connection, account, stored(password)))) {
    return {RegistrationOutcome::refused, "账号注册失败"};
  }
  // Its result is not checked: the outcome is registered once the account row is in.
  sql::db_insert(connection, sql::welcome_receipt_insert(connection, account));
  return {RegistrationOutcome::registered, "账号注册成功"};
}

}  // namespace community
