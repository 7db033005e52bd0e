/*
 * Sorts a database error number into the text a user is shown: the server out of reach, busy, or
 * refusing with the number.
 */
#include "community/server_failure.h"

#include "community/datastore.h"

namespace community {

bool server_was_busy(unsigned error) {
  constexpr unsigned kLockWaitTimeout = 1205;
  constexpr unsigned kStatementTimeExceeded = 1969;
  // A session-losing error never counts as busy, even when it also breaks the transaction.
  return error != 0 && !db_error_loses_session(error) &&
         (db_error_breaks_transaction(error) || error == kLockWaitTimeout || error == kStatementTimeExceeded);
}

std::string server_failure_text(unsigned error) {
  // 0 means there was no connection at all.
  if (error == 0 || db_error_loses_session(error)) return std::string(server_unreachable_text);
  if (server_was_busy(error)) return std::string(server_busy_text);
  return "服务器拒绝了该操作（错误 " + int_to_text(error) + "）";
}

}  // namespace community
