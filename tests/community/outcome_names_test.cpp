// The outcome names the service answers with: every enumerator has its own C++ name, and a
// name reads back as its enumerator.
#include "community/outcome_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace community;

// Every enumerator from the first up to `last` (the enumerations count from 0 without gaps)
// has a distinct, non-empty name that reads back as itself.
template <typename Outcome>
void expect_every_name_round_trips(Outcome last) {
  std::set<std::string> seen;
  for (int value = 0; value <= static_cast<int>(last); ++value) {
    const auto outcome = static_cast<Outcome>(value);
    const std::string_view name = outcome_name(outcome);
    EXPECT_FALSE(name.empty()) << value;
    EXPECT_TRUE(seen.insert(std::string(name)).second) << name;
    Outcome read_back = static_cast<Outcome>(last == outcome ? 0 : static_cast<int>(last));
    EXPECT_TRUE(outcome_from_name(name, read_back)) << name;
    EXPECT_EQ(read_back, outcome) << name;
  }
}

TEST(OutcomeNamesTest, EveryEnumeratorRoundTrips) {
  expect_every_name_round_trips(LogInOutcome::logged_in);
  expect_every_name_round_trips(RegistrationOutcome::registered);
  expect_every_name_round_trips(TransferOutcome::done);
  expect_every_name_round_trips(OpeningOutcome::server_failure);
  expect_every_name_round_trips(SubmissionOutcome::failed);
  expect_every_name_round_trips(SettingsOutcome::unreachable);
}

TEST(OutcomeNamesTest, NamesAreTheEnumeratorsOwn) {
  EXPECT_EQ(outcome_name(LogInOutcome::wrong_password), "wrong_password");
  EXPECT_EQ(outcome_name(RegistrationOutcome::already_registered), "already_registered");
  EXPECT_EQ(outcome_name(TransferOutcome::amount_not_whole), "amount_not_whole");
  EXPECT_EQ(outcome_name(TransferOutcome::insufficient_balance), "insufficient_balance");
  EXPECT_EQ(outcome_name(OpeningOutcome::publisher_at_limit), "publisher_at_limit");
  EXPECT_EQ(outcome_name(SubmissionOutcome::not_filled_in), "not_filled_in");
  EXPECT_EQ(outcome_name(SettingsOutcome::unreadable), "unreadable");
}

TEST(OutcomeNamesTest, UnknownNamesLeaveTheOutcomeAlone) {
  for (const char* name : {"", "Done", "done ", "logged_out", "amount_not_whole\n", "registered"}) {
    TransferOutcome outcome = TransferOutcome::failed;
    EXPECT_FALSE(outcome_from_name(name, outcome)) << name;
    EXPECT_EQ(outcome, TransferOutcome::failed) << name;
  }
  LogInOutcome log_in = LogInOutcome::banned;
  EXPECT_FALSE(outcome_from_name("done", log_in));
  EXPECT_EQ(log_in, LogInOutcome::banned);
}

}  // namespace
