// The program's own charge of "打开" (charge_reader) and transfer (transfer_coins, the core of
// TransferWindow's "确定"), with what each reports to its user.
#include "ledger_actions.h"

#include "client/reader_charge.h"
#include "dialogs/coin_transfer.h"

namespace ledger {

Outcome open_resource(client::Connection* connection, std::string_view reader, std::string_view publisher) {
  switch (client::charge_reader(connection, reader, publisher).outcome) {
    case client::ChargeOutcome::charged: return Outcome::succeeded;
    case client::ChargeOutcome::unconfirmed: return Outcome::indeterminate;
    default: return Outcome::failed;  // no coin, no publisher or a failure: nothing written
  }
}

Outcome transfer(client::Connection* connection, std::string_view sender, std::string_view recipient,
                 std::string_view amount_text) {
  switch (dialogs::transfer_coins(connection, sender, recipient, amount_text)) {
    case dialogs::TransferOutcome::done: return Outcome::succeeded;
    case dialogs::TransferOutcome::unconfirmed: return Outcome::indeterminate;
    default: return Outcome::failed;
  }
}

}  // namespace ledger
