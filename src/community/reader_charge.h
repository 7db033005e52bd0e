// The charge for opening another member's resource: one coin from the reader to the publisher,
// with the reader's receipt, all or nothing. Any thread; it touches no program state.
#pragma once

#include "community/datastore.h"

#include <string>
#include <string_view>

namespace community {

enum class ChargeOutcome {
  charged,       // the coin moved and the receipt was written
  no_coin,       // the reader's balance, read inside the transaction, is below one
  no_publisher,  // the publisher is not a member (any more): nothing to pay, nothing written
  failed,        // the server could not be reached or refused a step: nothing changed;
                 // db_last_error tells why
  unconfirmed,   // the answer to the COMMIT was lost: the charge may have been made
};

struct ChargeResult {
  ChargeOutcome outcome = ChargeOutcome::failed;
  std::string reader_balance;  // as read inside the transaction, before the charge
};

// Runs the charge as one SERIALIZABLE transaction. Balances are read again inside it, so
// concurrent opens and transfers neither create nor lose a coin. Names compare byte for byte.
ChargeResult charge_reader(Connection* connection, std::string_view reader, std::string_view publisher);

}  // namespace community
