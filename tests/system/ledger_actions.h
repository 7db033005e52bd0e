// The two coin-moving actions of the program as the ledger stress test drives them: one call
// per user action, on the caller's connection, answering what the program reports to its user.
#pragma once

#include "community/datastore.h"
#include "ledger_book.h"

#include <string_view>

namespace ledger {

// "打开" of another member's resource: one coin from reader to publisher, with the reader's
// receipt. Succeeded when the program reports the charge as made, indeterminate when it reports
// that the answer to its COMMIT was lost.
Outcome open_resource(community::Connection* connection, std::string_view reader, std::string_view publisher);

// "转账" of the amount text's leading integer, plus the fee of one coin. Succeeded when the
// program reports "转账成功", indeterminate when it reports the transfer unconfirmed.
Outcome transfer(community::Connection* connection, std::string_view sender, std::string_view recipient,
                 std::string_view amount_text);

}  // namespace ledger
