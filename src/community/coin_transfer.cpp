// A coin transfer as one SERIALIZABLE transaction of the catalogue's statements.
#include "community/coin_transfer.h"

#include "community/account_row.h"
#include "community/server_failure.h"
#include "community/statements.h"

#include <limits>
#include <optional>

namespace community {

namespace {

// The fee is taken from the sender on top of the amount and credited to nobody.
constexpr std::int64_t fee = 1;
constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

// The views borrow the caller's texts for the whole transfer; amount_text is kept as typed because
// the receipts quote it.
struct TransferRequest {
  std::string_view account;
  std::string_view recipient;
  std::string_view amount_text;
  std::int64_t amount = 0;
};

// Steps inside the transaction; anything but `done` is rolled back.
TransferOutcome run_transfer(Connection* connection, const TransferRequest& request) {
  // Read inside the transaction, so each run of the body, retries included, works from the balance
  // it then sees.
  const AccountRow sender = read_account_row(connection, request.account);
  if (sender.failed) return TransferOutcome::server_failure;
  if (!sender.found) return TransferOutcome::silent_failure;
  // Coin text without a leading number reads as 0, and then no positive amount passes the next
  // check.
  const std::int64_t balance = text_to_int(sender.coins);
  // Using >= keeps the fee payable: with a balance of 10, an amount of 9 leaves 10 - 9 - 1 = 0,
  // and 10 is refused.
  if (request.amount >= balance) return TransferOutcome::insufficient_balance;
  // This comes after the balance check, so sending more than one holds to oneself answers
  // insufficient_balance.
  if (request.recipient == request.account) return TransferOutcome::to_self;

  const AccountRow recipient = read_account_row(connection, request.recipient);
  // A refused select says nothing about the recipient.
  if (recipient.failed) return TransferOutcome::server_failure;
  // Only an exact byte match counts, so a name the collation matched by case alone is no such
  // recipient.
  if (!recipient.found || recipient.account != request.recipient) return TransferOutcome::no_such_recipient;
  // The credit is computed from this second read; a row gone since the first one fails the
  // transfer.
  const AccountRow recipient_again = read_account_row(connection, request.recipient);
  if (recipient_again.failed) return TransferOutcome::server_failure;
  if (!recipient_again.found) return TransferOutcome::failed;
  // Example: a recipient holding the largest 64-bit value less 2 who is sent 5 overflows, so
  // nothing is written.
  const std::optional<std::int64_t> recipient_balance = checked_sum(text_to_int(recipient_again.coins), request.amount);
  if (!recipient_balance) return TransferOutcome::failed;

  // Amount below balance makes this at least 0. A refused debit rolls the transaction back.
  if (!sql::db_update(connection, sql::balance_update(connection, request.account, balance - request.amount - fee))) {
    return TransferOutcome::server_failure;
  }
  // A refused credit answers failed; the debit already sent is dropped with the transaction.
  if (!sql::db_update(connection, sql::balance_update(connection, request.recipient, *recipient_balance))) {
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

// The amount typed: an optional minus sign and ASCII digits; nullopt for anything else. An
// empty box is 0. A number past the 64-bit range is kept as the largest one: no balance pays it.
std::optional<std::int64_t> plain_whole_number(std::string_view text) {
  // A lone "-" is not a number; "-5" parses to -5 and is later turned away as below one.
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (negative && text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    // The bound is tested before multiplying, so no step overflows, and once saturated every
    // further digit keeps kLargest; such an amount is never below a balance and ends as
    // insufficient_balance.
    value = value > (kLargest - digit) / 10 ? kLargest : value * 10 + digit;
  }
  return negative ? -value : value;
}

}  // namespace

TransferOutcome transfer_coins(Connection* connection, std::string_view account, std::string_view recipient,
                               std::string_view amount_text) {
  const std::optional<std::int64_t> amount = plain_whole_number(amount_text);
  if (!amount) return TransferOutcome::amount_not_whole;
  const TransferRequest request{account, recipient, amount_text, *amount};
  if (request.amount < 1) return TransferOutcome::amount_below_one;
  // Each run of the body overwrites this, so after retries it holds the last run's outcome.
  TransferOutcome outcome = TransferOutcome::server_failure;
  const TransactionResult result = db_transaction(connection, [&] {
    outcome = run_transfer(connection, request);
    // Only done commits; every other outcome rolls the whole transaction back.
    return outcome == TransferOutcome::done ? TransactionEnd::commit : TransactionEnd::roll_back;
  });
  switch (result) {
    // committed is reported as done without looking at outcome, which a committed run always left
    // as done.
    case TransactionResult::committed: return TransferOutcome::done;
    case TransactionResult::unconfirmed: return TransferOutcome::unconfirmed;
    // Every run was broken off or no session was had, so nothing moved and the sender is given
    // db_last_error's text.
    case TransactionResult::abandoned: return TransferOutcome::server_failure;
    case TransactionResult::rolled_back: break;
  }
  // A transfer whose COMMIT failed changed nothing.
  return outcome == TransferOutcome::done ? TransferOutcome::failed : outcome;
}

// `error` is used only for server_failure; every other outcome has fixed text.
std::string transfer_message(TransferOutcome outcome, unsigned error) {
  switch (outcome) {
    case TransferOutcome::amount_not_whole: return "转账金额必须是整数";
    case TransferOutcome::amount_below_one: return "转账金额必须大于0";
    case TransferOutcome::insufficient_balance: return "你的账户余额不足";
    case TransferOutcome::to_self: return "不能给自己转账";
    case TransferOutcome::no_such_recipient: return "该收款账户不存在，转账失败";
    case TransferOutcome::failed: return "转账失败";
    case TransferOutcome::server_failure: return server_failure_text(error);
    case TransferOutcome::unconfirmed: return "网络中断，转账结果未能确认，请稍后查看余额，确认前不要重复转账";
    case TransferOutcome::silent_failure: return {};
    case TransferOutcome::done: return "转账成功\r\n温馨提示：Quenbo币以后将支持商城物品购买啦！敬请期待";
  }
  // Reached only for a value outside the named outcomes.
  return {};
}

}  // namespace community
