/*
 * Each member action opens a silence limit for its duration, then takes a connection from
 * connection_for_action, which opens one only when there is none, a database address is known and
 * the last try was at least a second ago. The action then hands that connection to the datastore
 * operation of the same name. The category listing sends the count statement and then the list
 * statement five times, one record set per column, and returns a routine that reads one row across
 * all five and moves them on together. The late start routine runs once, the first time
 * connection_for_action manages to open a connection.
 */
#include "community/direct_community.h"

#include "community/server_failure.h"
#include "platform/services.h"

#include <memory>
#include <utility>

namespace community {
namespace {

// The five list columns, read each from its own execution of the list statement.
constexpr std::array<std::string_view, 5> kListColumns = {"ID", "标题", "更新时间", "说明", "地址"};

using ListRecordSets = std::array<RecordSetPtr, 5>;

// Reads the row under the cursors and moves them on.
void read_list_row(ListRecordSets& record_sets, ResourceCells& cells) {
  // Cell c comes from record set c, column kListColumns[c]. All five cursors then move on
  // together, so they stay on the same row as long as each execution gave its rows in the same
  // order.
  for (std::size_t c = 0; c < record_sets.size(); ++c) db_read_field(record_sets[c].get(), kListColumns[c], cells[c]);
  for (RecordSetPtr& record_set : record_sets) db_next_row(record_set.get());
}

}  // namespace

// The connection stays null until open() or the first action connects.
DirectCommunity::DirectCommunity(const CommunitySettings& settings)
    : address_(settings.database), visit_counter_(settings.visit_counter) {}

// address_ stays empty, so connection_for_action never opens a connection here.
DirectCommunity::DirectCommunity(ConnectionPtr connection) : connection_(std::move(connection)) {}

// The time is stored even when connecting failed, so the next try waits out the pause.
void DirectCommunity::connect() {
  connection_ = community::connect(*address_);
  last_open_attempt_ms_ = platform::services::milliseconds_since_start();
}

Connection* DirectCommunity::connection_for_action() {
  constexpr std::uint32_t kRetryPauseMs = 1000;
  // Unsigned subtraction stays right across a wrap of the millisecond counter. For example, a last
  // try at 5000 and a current time of 5600 give 600, below 1000, so no new try is made.
  const std::uint32_t since_last_try = platform::services::milliseconds_since_start() - last_open_attempt_ms_;
  // last_open_attempt_ms_ == 0 means no attempt yet, so the first action always tries.
  if (!connection_ && address_ && (last_open_attempt_ms_ == 0 || since_last_try >= kRetryPauseMs)) {
    connect();
    // The routine is swapped out for null before it is called, so it runs only once. It runs only
    // after an open made here, not after one made by open().
    if (connection_ && late_start_) std::exchange(late_start_, nullptr)();
  }
  return connection_.get();
}

void DirectCommunity::open() {
  // A nested limit on the same thread leaves the outer one in place, because its constructor does
  // nothing when one is already set.
  const DbSilenceLimit silence;
  if (address_) connect();
}

std::string DirectCommunity::count_visit(std::string_view site_id) {
  const DbSilenceLimit silence;
  return visit_counter_.count(site_id);
}

SettingsOutcome DirectCommunity::read_settings(SettingsRow& settings) {
  const DbSilenceLimit silence;
  // This uses connection_ as it stands, so it never opens a connection. db_server_answered gives
  // false for a null connection, which turns no connection into unreachable.
  if (read_settings_row(connection_.get(), settings)) return SettingsOutcome::read;
  return db_server_answered(connection_.get()) ? SettingsOutcome::unreadable : SettingsOutcome::unreachable;
}

void DirectCommunity::set_late_start(std::function<void()> routine) { late_start_ = std::move(routine); }

void DirectCommunity::reach() {
  const DbSilenceLimit silence;
  // The result is dropped; the call only opens a connection if one is due.
  connection_for_action();
}

CategoryListing DirectCommunity::list_category(sql::Category category) {
  const DbSilenceLimit silence;
  Connection* connection = connection_for_action();
  std::string count_text;
  // The count's record set is taken and read whether or not the count succeeded. Only answered
  // decides the outcome.
  bool answered = db_execute(connection, sql::category_count(category));
  RecordSetPtr counted = db_get_record_set(connection);
  db_read_column(counted.get(), 0, count_text);

  const std::string list_statement = sql::category_list(category);
  // Shared by the reading routine, which the listing keeps copyable.
  auto record_sets = std::make_shared<ListRecordSets>();
  for (RecordSetPtr& record_set : *record_sets) {
    // Once one execution fails, && skips the rest, but a record set is still taken for every slot.
    answered = answered && db_execute(connection, list_statement);
    record_set = db_get_record_set(connection);
  }
  if (!answered) return {.failure = server_failure_text(db_last_error(connection))};
  CategoryListing listing{.listed = true, .count = text_to_int(count_text)};
  // The routine holds the shared_ptr, so the five record sets live as long as any copy of the
  // listing does.
  listing.read_next = [record_sets](ResourceCells& cells) { read_list_row(*record_sets, cells); };
  return listing;
}

OpeningResult DirectCommunity::pay_for_opening(std::string_view reader, std::string_view publisher,
                                               std::string& reader_balance) {
  const DbSilenceLimit silence;
  // The official account's resources are free: they need no connection.
  Connection* connection = publisher == official_account ? nullptr : connection_for_action();
  return community::pay_for_opening(connection, reader, publisher, reader_balance);
}

MemberTextsRead DirectCommunity::read_member_texts(std::string_view account, MemberTexts& texts) {
  const DbSilenceLimit silence;
  return community::read_member_texts(connection_for_action(), account, texts);
}

LogInResult DirectCommunity::log_in(std::string_view account, std::string_view password) {
  const DbSilenceLimit silence;
  return check_log_in(connection_for_action(), account, password);
}

RegistrationResult DirectCommunity::register_account(std::string_view account, std::string_view password) {
  const DbSilenceLimit silence;
  return community::register_account(connection_for_action(), account, password);
}

TransferResult DirectCommunity::transfer(std::string_view account, std::string_view recipient,
                                         std::string_view amount_text) {
  const DbSilenceLimit silence;
  Connection* connection = connection_for_action();
  const TransferOutcome outcome = transfer_coins(connection, account, recipient, amount_text);
  return {outcome, transfer_message(outcome, db_last_error(connection))};
}

SubmissionResult DirectCommunity::submit(std::string_view account, const Proposal& proposal) {
  const DbSilenceLimit silence;
  return submit_proposal(connection_for_action(), account, proposal);
}

}  // namespace community
