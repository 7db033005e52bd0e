#include "community/reader_charge.h"

#include "community/account_row.h"
#include "community/statements.h"

namespace community {
namespace {

// The transaction's statements; anything but `charged` is rolled back.
ChargeOutcome run_charge(Connection* connection, std::string_view reader, std::string_view publisher,
                         std::string& reader_balance) {
  const AccountRow reader_row = read_account_row(connection, reader);
  if (reader_row.failed) return ChargeOutcome::failed;
  if (!reader_row.found) return ChargeOutcome::no_coin;
  reader_balance = reader_row.coins;
  const std::int64_t coins = text_to_int(reader_row.coins);
  if (coins < 1) return ChargeOutcome::no_coin;
  const AccountRow publisher_row = read_account_row(connection, publisher);
  if (publisher_row.failed) return ChargeOutcome::failed;
  // The server's collation may match another spelling of the name: only the same bytes count.
  if (!publisher_row.found || publisher_row.account != publisher) return ChargeOutcome::no_publisher;
  const bool written =
      sql::db_update(connection, sql::balance_update(connection, reader, coins - 1)) &&
      sql::db_update(connection,
                     sql::balance_update(connection, publisher, text_to_int(publisher_row.coins) + 1)) &&
      sql::db_update(connection, sql::open_receipt_update(connection, reader, publisher));
  return written ? ChargeOutcome::charged : ChargeOutcome::failed;
}

}  // namespace

ChargeResult charge_reader(Connection* connection, std::string_view reader, std::string_view publisher) {
  ChargeResult result;
  const TransactionResult ended = db_transaction(connection, [&] {
    result.outcome = run_charge(connection, reader, publisher, result.reader_balance);
    return result.outcome == ChargeOutcome::charged ? TransactionEnd::commit : TransactionEnd::roll_back;
  });
  switch (ended) {
    case TransactionResult::committed:
      result.outcome = ChargeOutcome::charged;
      break;
    case TransactionResult::unconfirmed:
      result.outcome = ChargeOutcome::unconfirmed;
      break;
    case TransactionResult::abandoned:
      result.outcome = ChargeOutcome::failed;
      break;
    case TransactionResult::rolled_back:
      // A refused COMMIT charged nothing.
      if (result.outcome == ChargeOutcome::charged) result.outcome = ChargeOutcome::failed;
      break;
  }
  return result;
}

}  // namespace community
