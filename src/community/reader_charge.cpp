/*
 * Moves one coin from a reader to a publisher inside a database transaction, and decides from the
 * outcome whether a resource opens. run_charge does the reads and writes. charge_reader wraps it
 * in db_transaction and folds the way the transaction ended into the outcome. pay_for_opening
 * settles the free cases and checks the balance before charging, then turns each charge outcome
 * into what the opener sees. The caller's copy of the reader's balance is refreshed from every
 * reader row read on the way.
 */
#include "community/reader_charge.h"

#include "community/account_row.h"
#include "community/server_failure.h"
#include "community/statements.h"

namespace community {
namespace {

// The transaction's statements; anything but `charged` is rolled back.
ChargeOutcome run_charge(Connection* connection, std::string_view reader, std::string_view publisher,
                         std::string& reader_balance) {
  // The reader's row comes first, and its balance is copied out before the coin check, so the
  // caller sees it even when the charge is refused.
  const AccountRow reader_row = read_account_row(connection, reader);
  if (reader_row.failed) return ChargeOutcome::failed;
  if (!reader_row.found) return ChargeOutcome::no_coin;
  reader_balance = reader_row.coins;
  const std::int64_t coins = text_to_int(reader_row.coins);
  // A balance such as "0" stops here, before the publisher's row is read or anything is written.
  if (coins < 1) return ChargeOutcome::no_coin;
  const AccountRow publisher_row = read_account_row(connection, publisher);
  if (publisher_row.failed) return ChargeOutcome::failed;
  // The server's collation may match another spelling of the name: only the same bytes count.
  if (!publisher_row.found || publisher_row.account != publisher) return ChargeOutcome::no_publisher;
  // checked_sum answers empty when the publisher's balance plus one would overflow, and that
  // refusal writes nothing.
  const std::optional<std::int64_t> publisher_coins = checked_sum(text_to_int(publisher_row.coins), 1);
  if (!publisher_coins) return ChargeOutcome::publisher_at_limit;
  // The three writes run in order, and && stops at the first refused one. Earlier writes are then
  // undone, because only `charged` commits.
  const bool written = sql::db_update(connection, sql::balance_update(connection, reader, coins - 1)) &&
                       sql::db_update(connection, sql::balance_update(connection, publisher, *publisher_coins)) &&
                       sql::db_update(connection, sql::open_receipt_update(connection, reader, publisher));
  return written ? ChargeOutcome::charged : ChargeOutcome::failed;
}

}  // namespace

ChargeResult charge_reader(Connection* connection, std::string_view reader, std::string_view publisher) {
  ChargeResult result;
  // The lambda's outcome picks commit or roll back; the switch below then replaces it with what
  // the server reported about the end.
  const TransactionResult ended = db_transaction(connection, [&] {
    result.outcome = run_charge(connection, reader, publisher, result.reader_balance);
    return result.outcome == ChargeOutcome::charged ? TransactionEnd::commit : TransactionEnd::roll_back;
  });
  switch (ended) {
    case TransactionResult::committed: result.outcome = ChargeOutcome::charged; break;
    case TransactionResult::unconfirmed: result.outcome = ChargeOutcome::unconfirmed; break;
    case TransactionResult::abandoned: result.outcome = ChargeOutcome::failed; break;
    case TransactionResult::rolled_back:
      // A refused COMMIT charged nothing.
      if (result.outcome == ChargeOutcome::charged) result.outcome = ChargeOutcome::failed;
      break;
  }
  return result;
}

namespace {

constexpr std::string_view no_coin_text = "您的Quenbo币不足，无法打开该资源";
constexpr std::string_view publisher_at_limit_text = "该资源发布者的Quenbo币已达上限，无法打开该资源";

OpeningResult server_failure(Connection* connection) {
  return {OpeningOutcome::server_failure, server_failure_text(db_last_error(connection))};
}

}  // namespace

OpeningResult pay_for_opening(Connection* connection, std::string_view reader, std::string_view publisher,
                              std::string& reader_balance) {
  // The official account's resources are free for everyone, so no row is read.
  if (publisher == official_account) return {OpeningOutcome::open, {}};
  // A visitor who has not logged in has no coin to pay with, whatever row has the empty name.
  if (reader.empty()) return {OpeningOutcome::no_coin, std::string(no_coin_text)};
  const AccountRow row = read_account_row(connection, reader);
  if (row.failed) return server_failure(connection);
  if (row.found) reader_balance = row.coins;
  // The reader's own resources open without a charge. This is checked after the read, so the
  // balance copy is still refreshed.
  if (publisher == reader) return {OpeningOutcome::open, {}};
  // A check on the balance just read; run_charge checks again inside the transaction, since
  // another open may spend the coin in between.
  if (text_to_int(reader_balance) < 1) return {OpeningOutcome::no_coin, std::string(no_coin_text)};

  const ChargeResult charge = charge_reader(connection, reader, publisher);
  // The balance is empty when the reader's row was not read inside the transaction; the copy from
  // above then stays.
  if (!charge.reader_balance.empty()) reader_balance = charge.reader_balance;
  switch (charge.outcome) {
    case ChargeOutcome::charged:
    // A publisher who is no member receives nothing and nothing was written, yet the resource
    // still opens.
    case ChargeOutcome::no_publisher:
    case ChargeOutcome::unconfirmed:  // the coin has most likely moved: the reader gets the resource
      return {OpeningOutcome::open, {}};
    case ChargeOutcome::no_coin: return {OpeningOutcome::no_coin, std::string(no_coin_text)};
    case ChargeOutcome::publisher_at_limit:
      return {OpeningOutcome::publisher_at_limit, std::string(publisher_at_limit_text)};
    case ChargeOutcome::failed: break;
  }
  return server_failure(connection);
}

// Reads nothing: a visitor has no balance, so only the official account's resources open.
OpeningResult visitor_opening(std::string_view publisher) {
  if (publisher == official_account) return {OpeningOutcome::open, {}};
  return {OpeningOutcome::no_coin, std::string(no_coin_text)};
}

}  // namespace community
