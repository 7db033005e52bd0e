// Reading a member's row with the catalogue's select.
#include "community/account_row.h"

#include "community/statements.h"

namespace community {

// Reads the row the account select finds: when the statement fails, failed is set with this
// thread's last error; when no row (or no first column) can be read, found stays false and the
// other fields are left unread.
AccountRow read_account_row(Connection* connection, std::string_view name) {
  AccountRow row;
  if (!db_execute(connection, sql::account_select(connection, name))) {
    row.failed = true;
    row.error = db_last_error(connection);
    return row;
  }
  RecordSetPtr record_set = db_get_record_set(connection);
  row.found = db_read_field(record_set.get(), "账号", row.account);
  if (!row.found) return row;
  db_read_field(record_set.get(), "密码", row.password);
  db_read_field(record_set.get(), "Quenbo币", row.coins);
  db_read_field(record_set.get(), "帐号状态", row.state);
  db_read_field(record_set.get(), "投稿量", row.submissions);
  db_read_field(record_set.get(), "回执消息", row.receipt);
  return row;
}

}  // namespace community
