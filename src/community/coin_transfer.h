// Moving coins between two members. The sender pays the amount plus a fee of one coin; the
// recipient gets the amount. Debit, credit and both receipts are one transaction, so no coin
// is created or lost whatever other clients do meanwhile.
#pragma once

#include "community/datastore.h"

#include <string>
#include <string_view>

namespace community {

// How a transfer ended, in the order the checks run.
enum class TransferOutcome {
  amount_not_whole,  // anything but an optional minus sign and the digits 0-9 ("1e9", "3abc", " 3")
  amount_below_one,
  insufficient_balance,  // the sender must keep at least the fee
  to_self,
  no_such_recipient,
  silent_failure,  // the sender's row no longer exists: nothing changed
  server_failure,  // the server could not be reached or refused a step: nothing changed;
                   // db_last_error tells why
  failed,          // the credit (or the transaction) failed: nothing changed
  unconfirmed,     // the answer to the COMMIT was lost: the transfer may have been made
  done,
};

// Sends `amount_text`, a plain whole number, from the account to the recipient; any other text
// moves nothing (a transfer of "1e9" must not move 1 coin and be reported done). The receipts
// quote the amount text as typed. Account names compare byte for byte.
TransferOutcome transfer_coins(Connection* connection, std::string_view account, std::string_view recipient,
                               std::string_view amount_text);

// What the sender is told about the outcome; `error` is db_last_error after the transfer. Empty
// for silent_failure.
std::string transfer_message(TransferOutcome outcome, unsigned error);

}  // namespace community
