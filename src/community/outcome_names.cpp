/*
 * Maps each typed outcome enumeration to and from the names the service answers with, through one
 * constant table of enumerator and name pairs per enumeration. The outcome_name and
 * outcome_from_name overloads only pick their table and hand it to the same two linear searches.
 * An enumerator added without a row here gets an empty name and can never be parsed back. A search
 * scans its table in order, so if a value or name were listed twice, the first row would win.
 */
#include "community/outcome_names.h"

#include <array>
#include <utility>

namespace community {
namespace {

// N is written by hand for each table below; a list of more than N pairs does not compile.
template <typename Outcome, std::size_t N>
using NameTable = std::array<std::pair<Outcome, std::string_view>, N>;

// Six rows, one per log-in outcome, each spelled exactly as its enumerator, which the service and
// its client both rely on.
constexpr NameTable<LogInOutcome, 6> log_in_names{{
    {LogInOutcome::too_short, "too_short"},
    {LogInOutcome::server_failure, "server_failure"},
    {LogInOutcome::no_such_account, "no_such_account"},
    {LogInOutcome::wrong_password, "wrong_password"},
    {LogInOutcome::banned, "banned"},
    {LogInOutcome::logged_in, "logged_in"},
}};

constexpr NameTable<RegistrationOutcome, 5> registration_names{{
    {RegistrationOutcome::too_short, "too_short"},
    {RegistrationOutcome::server_failure, "server_failure"},
    {RegistrationOutcome::already_registered, "already_registered"},
    {RegistrationOutcome::refused, "refused"},
    {RegistrationOutcome::registered, "registered"},
}};

// Ten rows, the largest table, so any lookup costs at most ten comparisons.
constexpr NameTable<TransferOutcome, 10> transfer_names{{
    {TransferOutcome::amount_not_whole, "amount_not_whole"},
    {TransferOutcome::amount_below_one, "amount_below_one"},
    {TransferOutcome::insufficient_balance, "insufficient_balance"},
    {TransferOutcome::to_self, "to_self"},
    {TransferOutcome::no_such_recipient, "no_such_recipient"},
    {TransferOutcome::silent_failure, "silent_failure"},
    {TransferOutcome::server_failure, "server_failure"},
    {TransferOutcome::failed, "failed"},
    {TransferOutcome::unconfirmed, "unconfirmed"},
    {TransferOutcome::done, "done"},
}};

constexpr NameTable<OpeningOutcome, 4> opening_names{{
    {OpeningOutcome::open, "open"},
    {OpeningOutcome::no_coin, "no_coin"},
    {OpeningOutcome::publisher_at_limit, "publisher_at_limit"},
    {OpeningOutcome::server_failure, "server_failure"},
}};

constexpr NameTable<SubmissionOutcome, 4> submission_names{{
    {SubmissionOutcome::not_filled_in, "not_filled_in"},
    {SubmissionOutcome::submitted, "submitted"},
    {SubmissionOutcome::unconfirmed, "unconfirmed"},
    {SubmissionOutcome::failed, "failed"},
}};

constexpr NameTable<SettingsOutcome, 3> settings_names{{
    {SettingsOutcome::read, "read"},
    {SettingsOutcome::unreadable, "unreadable"},
    {SettingsOutcome::unreachable, "unreachable"},
}};

// Compares by value. An enumerator with no row, such as one cast from an out-of-range integer,
// gets an empty view, which matches no row's name.
template <typename Outcome, std::size_t N>
std::string_view name_in(const NameTable<Outcome, N>& table, Outcome outcome) {
  for (const auto& [value, name] : table) {
    if (value == outcome) return name;
  }
  return {};
}

// Names compare as std::string_view, byte for byte, so "Logged_in" or "logged_in " is rejected.
// `outcome` is written only on a match, so a caller may preset a default before calling.
template <typename Outcome, std::size_t N>
bool value_in(const NameTable<Outcome, N>& table, std::string_view name, Outcome& outcome) {
  for (const auto& [value, value_name] : table) {
    if (value_name == name) {
      outcome = value;
      return true;
    }
  }
  return false;
}

}  // namespace

// Overload resolution on the enum type selects the table; for example, TransferOutcome::to_self
// gives "to_self".
std::string_view outcome_name(LogInOutcome outcome) { return name_in(log_in_names, outcome); }
std::string_view outcome_name(RegistrationOutcome outcome) { return name_in(registration_names, outcome); }
std::string_view outcome_name(TransferOutcome outcome) { return name_in(transfer_names, outcome); }
std::string_view outcome_name(OpeningOutcome outcome) { return name_in(opening_names, outcome); }
std::string_view outcome_name(SubmissionOutcome outcome) { return name_in(submission_names, outcome); }
std::string_view outcome_name(SettingsOutcome outcome) { return name_in(settings_names, outcome); }

// Each name is looked up only in its own enumeration's table, so "done" read as a LogInOutcome
// fails and leaves the argument as it was.
bool outcome_from_name(std::string_view name, LogInOutcome& outcome) { return value_in(log_in_names, name, outcome); }
bool outcome_from_name(std::string_view name, RegistrationOutcome& outcome) {
  return value_in(registration_names, name, outcome);
}
bool outcome_from_name(std::string_view name, TransferOutcome& outcome) {
  return value_in(transfer_names, name, outcome);
}
bool outcome_from_name(std::string_view name, OpeningOutcome& outcome) {
  return value_in(opening_names, name, outcome);
}
bool outcome_from_name(std::string_view name, SubmissionOutcome& outcome) {
  return value_in(submission_names, name, outcome);
}
bool outcome_from_name(std::string_view name, SettingsOutcome& outcome) {
  return value_in(settings_names, name, outcome);
}

}  // namespace community
