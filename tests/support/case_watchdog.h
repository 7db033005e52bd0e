// A bound on each test case of a test program that runs all its cases in one process (the
// Windows tests under Wine): a case that runs past the bound is named and the program ends, so
// a hang costs the bound, not the whole run, and the next program starts on a clean system.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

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

 private:
  using Clock = std::chrono::steady_clock;
  void watch();

  const std::chrono::seconds limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string running_;
  Clock::time_point deadline_{};
  bool stopping_ = false;
  std::thread watcher_;
};

// Arms the bound given in seconds by QUENBO_TEST_CASE_LIMIT (nothing when unset or 0) for every
// case GoogleTest runs from now on. Call after testing::InitGoogleTest.
void install_case_watchdog();

}  // namespace test_support
