#include "case_watchdog.h"

#include <cstdio>
#include <cstdlib>

namespace test_support {

CaseWatchdog::CaseWatchdog(std::chrono::seconds limit) : limit_(limit), watcher_([this] { watch(); }) {}

CaseWatchdog::~CaseWatchdog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  watcher_.join();
}

void CaseWatchdog::OnTestStart(const testing::TestInfo& info) {
  std::lock_guard lock(mutex_);
  running_ = std::string(info.test_suite_name()) + "." + info.name();
  deadline_ = Clock::now() + limit_;
  changed_.notify_all();
}

void CaseWatchdog::OnTestEnd(const testing::TestInfo&) {
  std::lock_guard lock(mutex_);
  running_.clear();
  changed_.notify_all();
}

void CaseWatchdog::watch() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (running_.empty()) {
      changed_.wait(lock);
      continue;
    }
    const std::string watched = running_;
    if (changed_.wait_until(lock, deadline_, [&] { return stopping_ || running_ != watched; })) continue;
    // The hung case holds whatever it holds: the process ends without running destructors.
    std::fprintf(stderr, "\n%s did not finish within %lld s: the test program ends here\n", watched.c_str(),
                 static_cast<long long>(limit_.count()));
    std::fflush(stderr);
    std::fflush(stdout);
    std::_Exit(3);
  }
}

void install_case_watchdog() {
  const char* text = std::getenv("QUENBO_TEST_CASE_LIMIT");
  const long seconds = text ? std::strtol(text, nullptr, 10) : 0;
  if (seconds <= 0) return;
  // GoogleTest owns and deletes its listeners.
  testing::UnitTest::GetInstance()->listeners().Append(new CaseWatchdog(std::chrono::seconds(seconds)));
}

}  // namespace test_support
