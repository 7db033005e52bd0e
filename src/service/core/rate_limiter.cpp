#include "service/core/rate_limiter.h"

#include "service/core/session_tokens.h"

namespace service {
namespace {

std::string table_name() { return "`" + std::string(attempts_table) + "`"; }

// Rows whose window ended are swept a few at a time on each attempt, so that a spray of
// addresses or account names cannot grow the table without end.
constexpr int sweep_rows = 20;

}  // namespace

int RateLimiter::attempt(community::Connection* connection, std::string_view key) const {
  // The key is stored as its digest: any bytes, a fixed width, no address or name in the table.
  const std::string where =
      " WHERE kind='" + kind_ + "' AND digest='" + community::db_escape(connection, token_digest(key)) + "'";
  const std::string window = std::to_string(limit_.window_s);
  // A window that has ended starts again with this attempt; the attempts column is assigned
  // first, so it still compares with the old window's end.
  const std::string count = "INSERT INTO " + table_name() + " (kind, digest, window_end, attempts) VALUES ('" + kind_ +
                            "','" + community::db_escape(connection, token_digest(key)) + "',UNIX_TIMESTAMP()+" +
                            window +
                            ",1) ON DUPLICATE KEY UPDATE"
                            " attempts = IF(window_end > UNIX_TIMESTAMP(), attempts + 1, 1),"
                            " window_end = IF(attempts = 1, UNIX_TIMESTAMP() + " +
                            window + ", window_end)";
  std::string attempts, left;
  const community::TransactionResult result = community::db_transaction(connection, [&] {
    if (!community::db_execute(connection, count) ||
        !community::db_execute(connection,
                               "SELECT attempts, window_end - UNIX_TIMESTAMP() FROM " + table_name() + where)) {
      return community::TransactionEnd::roll_back;
    }
    community::RecordSetPtr row = community::db_get_record_set(connection);
    if (!community::db_read_column(row.get(), 0, attempts) || !community::db_read_column(row.get(), 1, left)) {
      return community::TransactionEnd::roll_back;
    }
    return community::TransactionEnd::commit;
  });
  if (result != community::TransactionResult::committed && result != community::TransactionResult::unconfirmed) {
    return -1;
  }
  community::db_execute(connection, "DELETE FROM " + table_name() + " WHERE window_end < UNIX_TIMESTAMP() LIMIT " +
                                        std::to_string(sweep_rows));
  if (community::text_to_int(attempts) <= limit_.attempts) return 0;
  const std::int64_t wait_s = community::text_to_int(left);
  return wait_s < 1 ? 1 : static_cast<int>(wait_s);
}

}  // namespace service
