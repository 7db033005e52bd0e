// The bound on each test case: a case that hangs ends its program, named; one that finishes in
// time does not.
#include "case_watchdog.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The info of the case now running, so the watchdog is handed this case's own suite and name;
// GoogleTest gives a null pointer here outside a running case.
const testing::TestInfo& this_case() { return *testing::UnitTest::GetInstance()->current_test_info(); }

TEST(CaseWatchdog, EndsTheProgramNamingTheCaseThatRunsPastTheBound) {
  // EXPECT_EXIT runs the block in a child process, so _Exit(3) ends only the child; the 30 s sleep
  // outlasts the 1 s bound, and the expected text is matched against the child's stderr.
  EXPECT_EXIT(
      {
        test_support::CaseWatchdog watchdog(std::chrono::seconds(1));
        watchdog.OnTestStart(this_case());
        std::this_thread::sleep_for(std::chrono::seconds(30));
      },
      testing::ExitedWithCode(3), "CaseWatchdog.EndsTheProgramNamingTheCaseThatRunsPastTheBound did not finish within 1 s");
}

TEST(CaseWatchdog, EndsAProgramThatDoesNotEndAfterItsLastCase) {
  EXPECT_EXIT(
      {
        test_support::CaseWatchdog watchdog(std::chrono::seconds(1));
        watchdog.OnTestProgramEnd(*testing::UnitTest::GetInstance());
        std::this_thread::sleep_for(std::chrono::seconds(30));
      },
      testing::ExitedWithCode(3), "The test program's end after its last case did not finish within 1 s");
}

TEST(CaseWatchdog, LetsCasesThatEndInTimeGoOn) {
  test_support::CaseWatchdog watchdog(std::chrono::seconds(1));
  // Each round starts and ends the case within 600 ms, under the 1 s bound; OnTestEnd empties the
  // watched name, so the deadline of the last start is never checked.
  for (int i = 0; i < 3; ++i) {
    watchdog.OnTestStart(this_case());
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    watchdog.OnTestEnd(this_case());
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // nothing runs: nothing ends
  SUCCEED();
}

}  // namespace
