#include "case_watchdog.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace test_support {

namespace {
using Clock = std::chrono::steady_clock;
// How often the watching thread looks again without being told: a wake-up that goes missing
// costs at most this.
constexpr auto kLookAgain = std::chrono::seconds(1);
}  // namespace

struct CaseWatchdog::Watch {
  std::chrono::seconds limit;
  std::mutex mutex;
  std::condition_variable changed;
  std::string running;  // what is watched: a case's name, or the program's end; empty: nothing
  Clock::time_point deadline{};
  bool stopping = false;

  void start(std::string what) {
    {
      std::lock_guard lock(mutex);
      running = std::move(what);
      deadline = Clock::now() + limit;
    }
    changed.notify_all();
  }

  void run() {
    std::unique_lock lock(mutex);
    while (!stopping) {
      if (running.empty() || Clock::now() < deadline) {
        changed.wait_for(lock, kLookAgain);
        continue;
      }
      // What hung holds whatever it holds: the process ends without running destructors.
      std::fprintf(stderr, "\n%s did not finish within %lld s: the test program ends here\n", running.c_str(),
                   static_cast<long long>(limit.count()));
      std::fflush(stderr);
      std::fflush(stdout);
      std::_Exit(3);
    }
  }
};

CaseWatchdog::CaseWatchdog(std::chrono::seconds limit) : watch_(std::make_shared<Watch>()) {
  watch_->limit = limit;
  std::thread([watch = watch_] { watch->run(); }).detach();
}

CaseWatchdog::~CaseWatchdog() {
  {
    std::lock_guard lock(watch_->mutex);
    watch_->stopping = true;
  }
  watch_->changed.notify_all();
}

void CaseWatchdog::OnTestStart(const testing::TestInfo& info) {
  watch_->start(std::string(info.test_suite_name()) + "." + info.name());
}

void CaseWatchdog::OnTestEnd(const testing::TestInfo&) { watch_->start({}); }

void CaseWatchdog::OnTestProgramEnd(const testing::UnitTest&) {
  watch_->start("The test program's end after its last case");
}

void install_case_watchdog() {
  const char* text = std::getenv("QUENBO_TEST_CASE_LIMIT");
  const long seconds = text ? std::strtol(text, nullptr, 10) : 0;
  if (seconds <= 0) return;
  // GoogleTest owns and deletes its listeners.
  testing::UnitTest::GetInstance()->listeners().Append(new CaseWatchdog(std::chrono::seconds(seconds)));
}

}  // namespace test_support
