// A bound on each test case of a test program that runs all its cases in one process (the
// Windows tests under Wine): a case that runs past the bound is named and the program ends, so
// a hang costs the bound, not the whole run, and the next program starts on a clean system. The
// program's own end after its last case is bounded the same way.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace test_support {

// Watches the running case from a thread of its own; prints the case's name and ends the
// process (exit code 3) when the case is still running at its deadline.
class CaseWatchdog : public testing::EmptyTestEventListener {
 public:
  explicit CaseWatchdog(std::chrono::seconds limit);
  ~CaseWatchdog() override;
  CaseWatchdog(const CaseWatchdog&) = delete;
  CaseWatchdog& operator=(const CaseWatchdog&) = delete;

  void OnTestStart(const testing::TestInfo& info) override;
  void OnTestEnd(const testing::TestInfo& info) override;
  void OnTestProgramEnd(const testing::UnitTest& unit_test) override;

 private:
  struct Watch;
  // Shared with the watching thread, which is never joined: waiting for it at process exit
  // would be one more wait that can hang.
  std::shared_ptr<Watch> watch_;
};

// Arms the bound given in seconds by QUENBO_TEST_CASE_LIMIT (nothing when unset or 0) for every
// case GoogleTest runs from now on. Call after testing::InitGoogleTest.
void install_case_watchdog();

}  // namespace test_support
