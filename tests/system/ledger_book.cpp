/*
 * Checks the stress ledger against what its clients were told. open_book inserts the members, then
 * installs a journal table and an AFTER UPDATE trigger on the accounts table. The trigger records
 * every row change, tagged with the session's @ledger_op or, when that is unset, with a
 * per-session 'S'-prefixed identifier. read_snapshot gives one consistent reading of totals while
 * clients work. verify_book reads the final balances and the journal, matches journal rows to the
 * reported operations by tag or by rebuilding operations from each session's rows, checks each
 * member's balance chain, and checks that the total fell one coin per applied transfer.
 */
#include "ledger_book.h"

#include "community/statements.h"
#include "platform/text.h"

#include <map>
#include <optional>
#include <string_view>
#include <tuple>

namespace ledger {
namespace {

// Verdict::add counts every violation, but keeps the text of only this many.
constexpr std::size_t kViolationsKept = 25;

constexpr std::string_view kJournalTable =
    "CREATE TABLE ledger_journal ("
    " seq BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,"
    " op VARCHAR(48) NULL, account VARCHAR(64) NOT NULL,"
    " old_coins VARCHAR(20) NOT NULL, new_coins VARCHAR(20) NOT NULL,"
    " old_receipt VARCHAR(500) NOT NULL, new_receipt VARCHAR(500) NOT NULL"
    ") ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_nopad_bin";

// When @ledger_op is NULL, COALESCE assigns @ledger_session a UUID once per connection and then
// reuses it, so all untagged rows of one session share a single 'S'-prefixed op value.
constexpr std::string_view kJournalTrigger =
    "CREATE TRIGGER ledger_journal_on_update AFTER UPDATE ON `Quenbo登录验证` FOR EACH ROW"
    " INSERT INTO ledger_journal (op, account, old_coins, new_coins, old_receipt, new_receipt)"
    " VALUES (IF(@ledger_op IS NULL, CONCAT('S', CONVERT(@ledger_session := COALESCE(@ledger_session, UUID()) USING "
    "ascii)),"
    " CONVERT(@ledger_op USING ascii)), NEW.`账号`, OLD.`Quenbo币`, NEW.`Quenbo币`, OLD.`回执消息`, NEW.`回执消息`)";

// Every column is kept as the text read back; numeric comparisons go through text_to_int.
struct JournalRow {
  std::string seq, op, account, old_coins, new_coins, old_receipt, new_receipt;
};

// A row an operation must leave: a balance change (receipt untouched) or a receipt (coins
// untouched).
struct ExpectedRow {
  std::string account;
  // Expected new minus old coins; 0 for a receipt row.
  std::int64_t delta = 0;
  // When set, the row must write exactly this receipt and leave the coins text unchanged; when
  // empty, the row must leave the receipt unchanged.
  std::optional<std::string> receipt;
};

std::string utf8(std::string_view gbk) { return platform::text::gbk_to_utf8(gbk); }

// True only when converting the text to an integer and back reproduces it exactly; empty text is
// rejected before conversion.
bool is_plain_number(const std::string& text) {
  return !text.empty() && community::int_to_text(community::text_to_int(text)) == text;
}

// Returns the first column of the result, or an empty string when the statement fails; callers
// treat empty as not read.
std::string first_value(community::Connection* connection, std::string_view query) {
  std::string value;
  if (community::db_execute(connection, query)) {
    community::RecordSetPtr rows = community::db_get_record_set(connection);
    community::db_read_column(rows.get(), 0, value);
  }
  return value;
}

// Counts the rows first, then reads exactly that many in seq order; `read` is false when the
// select fails or the count came back empty.
std::vector<JournalRow> read_journal(community::Connection* connection, bool& read) {
  std::vector<JournalRow> rows;
  const std::string count = first_value(connection, "SELECT COUNT(*) FROM ledger_journal");
  read = community::db_execute(connection,
                               "SELECT seq, op, account, old_coins, new_coins, old_receipt, new_receipt"
                               " FROM ledger_journal ORDER BY seq") &&
         !count.empty();
  community::RecordSetPtr set = community::db_get_record_set(connection);
  for (std::int64_t i = 0; read && i < community::text_to_int(count); ++i) {
    JournalRow row;
    const std::pair<const char*, std::string*> columns[] = {{"seq", &row.seq},
                                                            {"op", &row.op},
                                                            {"account", &row.account},
                                                            {"old_coins", &row.old_coins},
                                                            {"new_coins", &row.new_coins},
                                                            {"old_receipt", &row.old_receipt},
                                                            {"new_receipt", &row.new_receipt}};
    // Each field is read by column name into the matching member of the row.
    for (const auto& [column, value] : columns) community::db_read_field(set.get(), column, *value);
    rows.push_back(std::move(row));
    community::db_next_row(set.get());
  }
  return rows;
}

// These receipt texts are compared for exact equality with the journal's new_receipt, so they must
// match what the program writes byte for byte.
std::string open_receipt(const Operation& op) {
  return "您刚刚打开了： " + op.counterpart + " 上传的资源已从账户扣除1个Quenbo币";
}
std::string received_receipt(const Operation& op) {
  return "用户：" + op.actor + "向您汇款" + op.amount_text + "Quenbo币";
}
std::string sent_receipt(const Operation& op) {
  return "您刚刚向用户： " + op.counterpart + " 汇款 " + op.amount_text + " 个Quenbo币";
}

// The rows in the order the program writes them.
std::vector<ExpectedRow> expected_rows(const Operation& op) {
  if (op.kind == OperationKind::open) {
    return {{op.actor, -1, std::nullopt}, {op.counterpart, +1, std::nullopt}, {op.actor, 0, open_receipt(op)}};
  }
  // The sender also pays the one-coin fee, so it loses amount+1 while the recipient gains only the
  // amount.
  const std::int64_t amount = community::text_to_int(op.amount_text);
  return {{op.actor, -(amount + 1), std::nullopt},
          {op.counterpart, amount, std::nullopt},
          {op.counterpart, 0, received_receipt(op)},
          {op.actor, 0, sent_receipt(op)}};
}

// A receipt row also needs equal coins texts, which is stricter than an integer delta of 0.
bool matches(const JournalRow& row, const ExpectedRow& expected) {
  const std::int64_t delta = community::text_to_int(row.new_coins) - community::text_to_int(row.old_coins);
  if (row.account != expected.account || delta != expected.delta) return false;
  return expected.receipt ? row.new_receipt == *expected.receipt && row.new_coins == row.old_coins
                          : row.new_receipt == row.old_receipt;
}

// The comparison is positional, so the rows must appear in exactly the order expected_rows gives.
bool matches_all(const std::vector<const JournalRow*>& rows, const std::vector<ExpectedRow>& expected) {
  if (rows.size() != expected.size()) return false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!matches(*rows[i], expected[i])) return false;
  }
  return true;
}

// Produces e.g. "#12 alice1 10->6", with the new receipt appended only when it changed; text from
// GBK is converted to UTF-8.
std::string describe(const JournalRow& row) {
  std::string text = "#" + row.seq + " " + utf8(row.account) + " " + row.old_coins + "->" + row.new_coins;
  if (row.new_receipt != row.old_receipt) text += " \"" + utf8(row.new_receipt) + "\"";
  return text;
}

// Each member's rows, in commit order, must lead without a gap from its initial balance to its
// final one: a lost update or a change outside the journal breaks the chain.
void check_chains(const std::vector<JournalRow>& journal, const std::vector<Member>& members,
                  const std::map<std::string, std::string>& final_coins, Verdict& verdict) {
  // Each member's running balance starts at its initial coins. Each row's old_coins must equal it,
  // and then the running balance moves to new_coins. For example, alice1 at 10 with a row 10->6
  // means her next row must start at 6.
  std::map<std::string, std::int64_t> running;
  for (const Member& member : members) running[member.account] = member.initial_coins;
  for (const JournalRow& row : journal) {
    auto it = running.find(row.account);
    if (it == running.end()) {
      // A row for an unknown account is reported and moves no chain.
      verdict.add("journal row for a row that is no member: " + describe(row));
      continue;
    }
    if (!is_plain_number(row.old_coins) || community::text_to_int(row.old_coins) != it->second) {
      verdict.add("broken chain (expected old balance " + std::to_string(it->second) + "): " + describe(row));
    }
    if (!is_plain_number(row.new_coins) || community::text_to_int(row.new_coins) < 0) {
      verdict.add("balance written that is negative or not a number: " + describe(row));
    }
    // The chain continues from whatever was written, even a flagged value, so later rows are
    // judged against the stored state rather than re-reporting one fault.
    it->second = community::text_to_int(row.new_coins);
  }
  // Members whose final row could not be read are absent from final_coins and are skipped here.
  for (const auto& [account, coins] : running) {
    const auto final_it = final_coins.find(account);
    if (final_it != final_coins.end() && community::text_to_int(final_it->second) != coins) {
      verdict.add("final balance of " + utf8(account) + " is " + final_it->second + ", its journal ends at " +
                  std::to_string(coins));
    }
  }
}

// Succeeded requires all expected rows, failed requires none, and indeterminate accepts either. An
// indeterminate transfer that left only its debit row is neither (1 row against 4 expected) and is
// a violation.
void check_operation(const Operation& op, const std::vector<const JournalRow*>& rows, Verdict& verdict) {
  const bool applied = matches_all(rows, expected_rows(op));
  const bool untouched = rows.empty();
  const char* told = op.outcome == Outcome::succeeded ? "succeeded"
                     : op.outcome == Outcome::failed  ? "failed"
                                                      : "indeterminate";
  const bool consistent = op.outcome == Outcome::succeeded ? applied
                          : op.outcome == Outcome::failed  ? untouched
                                                           : applied || untouched;
  if (!consistent) {
    std::string detail = op.tag + " " + utf8(op.actor) + "->" + utf8(op.counterpart) + " reported " + told +
                         " but left " + std::to_string(rows.size()) + " journal rows";
    for (const JournalRow* row : rows) detail += "; " + describe(*row);
    verdict.add(detail);
    return;
  }
  // Counters are bumped only for consistent operations that were applied.
  if (applied && op.outcome == Outcome::indeterminate) ++verdict.indeterminate_applied;
  if (applied && op.kind == OperationKind::transfer) ++verdict.transfers_applied;
}

// Each operation's rows by its tag.
void check_tagged_operations(const std::vector<JournalRow>& journal, const std::vector<Operation>& operations,
                             Verdict& verdict) {
  std::map<std::string, std::vector<const JournalRow*>> rows_by_op;
  // Rows are grouped by their op column, which holds the operation's tag.
  for (const JournalRow& row : journal) rows_by_op[row.op].push_back(&row);
  for (const Operation& op : operations) {
    auto it = rows_by_op.find(op.tag);
    check_operation(op, it == rows_by_op.end() ? std::vector<const JournalRow*>{} : it->second, verdict);
    // Claimed groups are removed. A second operation with the same tag would be judged as having
    // left no rows, and whatever remains afterwards belongs to no reported operation.
    if (it != rows_by_op.end()) rows_by_op.erase(it);
  }
  for (const auto& [tag, rows] : rows_by_op) {
    // Unclaimed rows are reported once per tag, showing only the first row.
    verdict.add("journal rows of no reported operation (" + (tag.empty() ? std::string("untagged") : tag) +
                "): " + describe(*rows.front()));
  }
}

// What tells operations apart when the rows carry no tag.
using OperationKey = std::tuple<OperationKind, std::string, std::string, std::string>;
// Rebuilt opens carry an empty amount, and rebuilt transfers carry the decimal text of the credit.
// A reported operation shares a key only when its amount_text is written the same way.
OperationKey key_of(const Operation& op) { return {op.kind, op.actor, op.counterpart, op.amount_text}; }

// The operation a session's rows from `at` on were written by, when they are one whole open
// or transfer; `used` is set to their number.
std::optional<Operation> read_operation(const std::vector<const JournalRow*>& rows, std::size_t at, std::size_t& used) {
  const std::size_t left = rows.size() - at;
  // Fewer than three rows cannot be any whole operation.
  if (left < 3) return std::nullopt;
  const JournalRow& debit = *rows[at];
  const JournalRow& credit = *rows[at + 1];
  Operation op;
  op.actor = debit.account;
  op.counterpart = credit.account;
  const std::int64_t credited = community::text_to_int(credit.new_coins) - community::text_to_int(credit.old_coins);
  // An open writes the reader's receipt third, a transfer the recipient's.
  op.kind = rows[at + 2]->account == debit.account ? OperationKind::open : OperationKind::transfer;
  if (op.kind == OperationKind::transfer) op.amount_text = std::to_string(credited);
  used = op.kind == OperationKind::open ? 3 : 4;
  // A transfer reading needs a fourth row.
  if (left < used) return std::nullopt;
  const std::vector<const JournalRow*> group(rows.begin() + static_cast<std::ptrdiff_t>(at),
                                             rows.begin() + static_cast<std::ptrdiff_t>(at + used));
  if (!matches_all(group, expected_rows(op))) return std::nullopt;
  return op;
}

// Reads each session's rows back into operations, then compares what was applied with what the
// clients were told, operation by operation of one kind.
void check_session_operations(const std::vector<JournalRow>& journal, const std::vector<Operation>& operations,
                              Verdict& verdict) {
  std::map<std::string, std::vector<const JournalRow*>> rows_by_session;
  // In this mode the op column holds the service session's identifier, so rows are grouped per
  // session in commit order.
  for (const JournalRow& row : journal) rows_by_session[row.op].push_back(&row);
  std::map<OperationKey, int> applied;
  for (const auto& [session, rows] : rows_by_session) {
    std::size_t at = 0;
    while (at < rows.size()) {
      std::size_t used = 0;
      const std::optional<Operation> op = read_operation(rows, at, used);
      if (!op) {
        verdict.add("journal rows of session " + session + " that are no whole operation, from " + describe(*rows[at]));
        // The first group that is no whole operation stops reading that session, giving one
        // violation rather than a cascade of them.
        break;
      }
      ++applied[key_of(*op)];
      if (op->kind == OperationKind::transfer) ++verdict.transfers_applied;
      at += used;
    }
  }
  // Counts how many reported operations of each key were told each outcome.
  struct Told {
    int succeeded = 0, failed = 0, indeterminate = 0;
  };
  std::map<OperationKey, Told> told;
  for (const Operation& op : operations) {
    Told& t = told[key_of(op)];
    (op.outcome == Outcome::succeeded ? t.succeeded : op.outcome == Outcome::failed ? t.failed : t.indeterminate)++;
  }
  // A key applied but never reported is a violation, whatever the count.
  for (const auto& [key, count] : applied) {
    if (!told.contains(key))
      verdict.add("applied " + std::to_string(count) + " times, never asked: " + utf8(std::get<1>(key)) + "->" +
                  utf8(std::get<2>(key)));
  }
  for (const auto& [key, t] : told) {
    const auto found = applied.find(key);
    const int count = found == applied.end() ? 0 : found->second;
    // Between the successes and successes plus indeterminates must have applied. For example, a
    // transfer applied twice but reported succeeded once and failed once gives 2 > 1 + 0, which is
    // a violation.
    if (count < t.succeeded || count > t.succeeded + t.indeterminate) {
      verdict.add(std::string(std::get<0>(key) == OperationKind::open ? "open " : "transfer ") +
                  utf8(std::get<1>(key)) + "->" + utf8(std::get<2>(key)) + " " + std::get<3>(key) + ": applied " +
                  std::to_string(count) + " times, reported succeeded " + std::to_string(t.succeeded) + ", failed " +
                  std::to_string(t.failed) + ", indeterminate " + std::to_string(t.indeterminate));
    }
    // Applications beyond the reported successes are counted as indeterminate operations that took
    // effect.
    if (count > t.succeeded) verdict.indeterminate_applied += count - t.succeeded;
  }
}

// A row that cannot be selected or has no coin field is reported and left out of both the map and
// final_total. A value that is not a plain number is reported but still stored and summed through
// text_to_int.
std::map<std::string, std::string> read_final_coins(community::Connection* connection,
                                                    const std::vector<Member>& members, Verdict& verdict) {
  std::map<std::string, std::string> coins;
  for (const Member& member : members) {
    std::string value;
    if (!community::db_execute(connection, community::sql::account_select(connection, member.account))) {
      verdict.add("cannot read the row of " + utf8(member.account));
      continue;
    }
    community::RecordSetPtr row = community::db_get_record_set(connection);
    if (!community::db_read_field(row.get(), "Quenbo币", value)) {
      verdict.add("the row of " + utf8(member.account) + " is gone");
      continue;
    }
    if (!is_plain_number(value) || community::text_to_int(value) < 0) {
      verdict.add("final balance of " + utf8(member.account) + " is \"" + utf8(value) + "\"");
    }
    coins[member.account] = value;
    verdict.final_total += community::text_to_int(value);
  }
  // The accounts table must hold exactly one row per member, so added or deleted rows are caught.
  const std::string rows = first_value(connection, "SELECT COUNT(*) FROM `Quenbo登录验证`");
  if (community::text_to_int(rows) != static_cast<std::int64_t>(members.size())) {
    verdict.add("the accounts table holds " + rows + " rows, not " + std::to_string(members.size()));
  }
  return coins;
}

}  // namespace

void Verdict::add(std::string violation) {
  ++violations;
  if (first_violations.size() < kViolationsKept) first_violations.push_back(std::move(violation));
}

// Sets @ledger_op on this session so the trigger tags every following update with the tag until it
// is set again or to NULL.
std::string tag_session_statement(const std::string& tag) { return "SET @ledger_op='" + tag + "'"; }

// Inserts each member with the escaped account and password and the initial coins as text,
// stopping at the first refusal with the server's error code. Only updates fire the trigger, so
// these inserts leave no journal rows.
bool open_book(community::Connection* connection, const std::vector<Member>& members, std::string& error,
               std::string_view password) {
  for (const Member& member : members) {
    const std::string insert = "INSERT INTO `Quenbo登录验证` (`账号`,`密码`,`Quenbo币`) VALUES ('" +
                               community::db_escape(connection, member.account) + "','" +
                               community::db_escape(connection, password) + "','" +
                               community::int_to_text(member.initial_coins) + "')";
    if (!community::db_execute(connection, insert)) {
      error = "member refused: " + std::to_string(community::db_last_error(connection));
      return false;
    }
  }
  // The || short-circuits, so the trigger is not attempted when the table is refused; either
  // failure records the last error code.
  if (!community::db_execute(connection, kJournalTable) || !community::db_execute(connection, kJournalTrigger)) {
    error = "journal refused: " + std::to_string(community::db_last_error(connection));
    return false;
  }
  return true;
}

// All three readings come from one consistent snapshot, so the balances and the transfer count
// agree with each other even while clients keep committing. When START fails, the default snapshot
// is returned with read false.
Snapshot read_snapshot(community::Connection* connection, Tagging tagging) {
  Snapshot snapshot;
  if (!community::db_execute(connection, "START TRANSACTION WITH CONSISTENT SNAPSHOT")) return snapshot;
  // CAST makes the text balances sum as integers; summing the comparison counts the negative
  // balances.
  const bool balances = community::db_execute(
      connection, "SELECT SUM(CAST(`Quenbo币` AS SIGNED)), SUM(CAST(`Quenbo币` AS SIGNED) < 0) FROM `Quenbo登录验证`");
  community::RecordSetPtr sums = community::db_get_record_set(connection);
  std::string total, negatives;
  community::db_read_column(sums.get(), 0, total);
  community::db_read_column(sums.get(), 1, negatives);
  // Each applied transfer left one sender's receipt.
  const std::string transfers = first_value(
      connection,
      tagging == Tagging::by_operation
          ? "SELECT COUNT(DISTINCT op) FROM ledger_journal WHERE op LIKE 'T%'"
          : "SELECT COUNT(*) FROM ledger_journal WHERE new_coins = old_coins AND new_receipt LIKE '您刚刚向用户%'");
  // COMMIT closes the snapshot transaction; if it fails, read is false.
  const bool committed = community::db_execute(connection, "COMMIT");
  snapshot.read = balances && committed && !total.empty() && !transfers.empty();
  snapshot.total_coins = community::text_to_int(total);
  snapshot.negative_balances = community::text_to_int(negatives);
  snapshot.transfers_applied = community::text_to_int(transfers);
  return snapshot;
}

// The order matters here. read_final_coins fills final_total, and the operation checks fill
// transfers_applied, so both must run before the total check.
Verdict verify_book(community::Connection* connection, const std::vector<Member>& members,
                    const std::vector<Operation>& operations, Tagging tagging) {
  Verdict verdict;
  const std::map<std::string, std::string> final_coins = read_final_coins(connection, members, verdict);
  bool journal_read = false;
  const std::vector<JournalRow> journal = read_journal(connection, journal_read);
  if (!journal_read) verdict.add("cannot read the journal");

  if (tagging == Tagging::by_operation) {
    check_tagged_operations(journal, operations, verdict);
  } else {
    check_session_operations(journal, operations, verdict);
  }
  check_chains(journal, members, final_coins, verdict);

  std::int64_t initial_total = 0;
  for (const Member& member : members) initial_total += member.initial_coins;
  // With the test's members, 15 initial coins and two applied transfers must leave 13.
  if (verdict.final_total != initial_total - verdict.transfers_applied) {
    verdict.add("total is " + std::to_string(verdict.final_total) + ", expected " + std::to_string(initial_total) +
                " less one fee for each of " + std::to_string(verdict.transfers_applied) + " transfers");
  }
  return verdict;
}

}  // namespace ledger
