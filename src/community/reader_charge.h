// The charge for opening another member's resource: one coin from the reader to the publisher,
// with the reader's receipt, all or nothing; and the decision whether a resource may be opened.
// Any thread; it touches no program state.
#pragma once

#include "community/datastore.h"

#include <string>
#include <string_view>

namespace community {

enum class ChargeOutcome {
  charged,             // the coin moved and the receipt was written
  no_coin,             // the reader's balance, read inside the transaction, is below one
  no_publisher,        // the publisher is not a member (any more): nothing to pay, nothing written
  publisher_at_limit,  // the publisher's balance cannot grow by one: nothing written
  failed,              // the server could not be reached or refused a step: nothing changed;
                       // db_last_error tells why
  unconfirmed,         // the answer to the COMMIT was lost: the charge may have been made
};

struct ChargeResult {
  ChargeOutcome outcome = ChargeOutcome::failed;
  std::string reader_balance;  // as read inside the transaction, before the charge
};

// Runs the charge as one SERIALIZABLE transaction. Balances are read again inside it, so
// concurrent opens and transfers neither create nor lose a coin. Names compare byte for byte.
ChargeResult charge_reader(Connection* connection, std::string_view reader, std::string_view publisher);

// The official account: its resources are free.
inline constexpr std::string_view official_account = "quenbo";

enum class OpeningOutcome {
  open,                // free, or the charge was made (or may have been: the reader gets it)
  no_coin,             // "您的Quenbo币不足，无法打开该资源"
  publisher_at_limit,  // "该资源发布者的Quenbo币已达上限，无法打开该资源": nothing written
  server_failure,      // the balance could not be read or the charge not made; the text tells why
};

struct OpeningResult {
  OpeningOutcome outcome = OpeningOutcome::server_failure;
  std::string message;  // empty when the resource opens
};

// Whether the reader may open the publisher's resource: the official account's and the
// reader's own are free, another member's costs one coin (charge_reader). An empty reader is a
// visitor who has not logged in: never charged, told "no coin" for every other resource. `reader_balance` is
// the program's copy of the reader's balance; it takes every balance read on the way.
OpeningResult pay_for_opening(Connection* connection, std::string_view reader, std::string_view publisher,
                              std::string& reader_balance);

// A visitor who has not logged in: the official account's resources open, any other needs a
// coin he does not have. Nothing is read or written.
OpeningResult visitor_opening(std::string_view publisher);

}  // namespace community
