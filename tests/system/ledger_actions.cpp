// The program's own charge of "打开" (charge_reader) and transfer (transfer_coins, the core of
// TransferWindow's "确定"), with what each reports to its user.
#include "ledger_actions.h"

#include "community/reader_charge.h"
#include "community/coin_transfer.h"

namespace ledger {

Outcome open_resource(community::Connection* connection, std::string_view reader, std::string_view publisher) {
  switch (community::charge_reader(connection, reader, publisher).outcome) {
    case community::ChargeOutcome::charged: return Outcome::succeeded;
    case community::ChargeOutcome::unconfirmed: return Outcome::indeterminate;
    default: return Outcome::failed;  // no coin, no publisher or a failure: nothing written
  }
}

Outcome transfer(community::Connection* connection, std::string_view sender, std::string_view recipient,
                 std::string_view amount_text) {
  switch (community::transfer_coins(connection, sender, recipient, amount_text)) {
    case community::TransferOutcome::done: return Outcome::succeeded;
    case community::TransferOutcome::unconfirmed: return Outcome::indeterminate;
    default: return Outcome::failed;
  }
}

}  // namespace ledger
