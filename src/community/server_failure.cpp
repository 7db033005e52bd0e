#include "community/server_failure.h"

#include "community/datastore.h"

namespace community {

std::string server_failure_text(unsigned error) {
  if (error == 0 || db_error_loses_session(error)) return std::string(server_unreachable_text);
  constexpr unsigned kLockWaitTimeout = 1205;
  if (db_error_breaks_transaction(error) || error == kLockWaitTimeout) return "服务器繁忙，请稍后重试";
  return "服务器拒绝了该操作（错误 " + int_to_text(error) + "）";
}

}  // namespace community
