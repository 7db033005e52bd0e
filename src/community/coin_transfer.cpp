// A coin transfer as one SERIALIZABLE transaction of the catalogue's statements.
#include "community/coin_transfer.h"

#include "community/account_row.h"
#include "community/statements.h"

#include <limits>

namespace community {

namespace {

constexpr std::int64_t fee = 1;

struct TransferRequest {
  std::string_view account;
  std::string_view recipient;
  std::string_view amount_text;
  std::int64_t amount = 0;
};

// Steps inside the transaction; anything but `done` is rolled back.
TransferOutcome run_transfer(Connection* connection, const TransferRequest& request) {
  const AccountRow sender = read_account_row(connection, request.account);
  if (sender.failed) return TransferOutcome::server_failure;
  if (!sender.found) return TransferOutcome::silent_failure;
  const std::int64_t balance = text_to_int(sender.coins);
  if (request.amount >= balance) return TransferOutcome::insufficient_balance;
  if (request.recipient == request.account) return TransferOutcome::to_self;

  const AccountRow recipient = read_account_row(connection, request.recipient);
  // A refused select says nothing about the recipient.
  if (recipient.failed) return TransferOutcome::server_failure;
  if (!recipient.found || recipient.account != request.recipient) return TransferOutcome::no_such_recipient;
  const AccountRow recipient_again = read_account_row(connection, request.recipient);
  if (recipient_again.failed) return TransferOutcome::server_failure;
  if (!recipient_again.found) return TransferOutcome::failed;
  const std::int64_t recipient_balance = text_to_int(recipient_again.coins);
  if (recipient_balance > std::numeric_limits<std::int64_t>::max() - request.amount) return TransferOutcome::failed;

  if (!sql::db_update(connection, sql::balance_update(connection, request.account, balance - request.amount - fee))) {
    return TransferOutcome::server_failure;
  }
  if (!sql::db_update(connection,
                      sql::balance_update(connection, request.recipient, recipient_balance + request.amount))) {
    return TransferOutcome::failed;
  }
  // The receipts belong to the transfer: when one is refused (too long, say), nothing moves.
  if (!sql::db_update(connection, sql::transfer_received_receipt_update(connection, request.account, request.recipient,
                                                                        request.amount_text)) ||
      !sql::db_update(connection, sql::transfer_sent_receipt_update(connection, request.account, request.recipient,
                                                                    request.amount_text))) {
    return TransferOutcome::failed;
  }
  return TransferOutcome::done;
}

}  // namespace

TransferOutcome transfer_coins(Connection* connection, std::string_view account,
                               std::string_view recipient, std::string_view amount_text) {
  const TransferRequest request{account, recipient, amount_text, text_to_int(amount_text)};
  if (request.amount < 1) return TransferOutcome::amount_below_one;
  TransferOutcome outcome = TransferOutcome::server_failure;
  const TransactionResult result = db_transaction(connection, [&] {
    outcome = run_transfer(connection, request);
    return outcome == TransferOutcome::done ? TransactionEnd::commit : TransactionEnd::roll_back;
  });
  switch (result) {
    case TransactionResult::committed:
      return TransferOutcome::done;
    case TransactionResult::unconfirmed:
      return TransferOutcome::unconfirmed;
    case TransactionResult::abandoned:
      return TransferOutcome::server_failure;
    case TransactionResult::rolled_back:
      break;
  }
  // A transfer whose COMMIT failed changed nothing.
  return outcome == TransferOutcome::done ? TransferOutcome::failed : outcome;
}

}  // namespace community
