// The user-interface thread contract, the same on every window system.
#include "platform/application.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform::application {
namespace {

#ifdef NDEBUG
// In builds without assertions a breach is only reported, not fatal, until
// set_thread_checks_fatal(true) is called.
std::atomic<bool> g_thread_checks_fatal{false};
#else
std::atomic<bool> g_thread_checks_fatal{true};
#endif

std::atomic<bool> g_blocking_forbidden{false};

void report(const char* operation, const char* breach) {
  std::fprintf(stderr, "thread contract: %s %s\n", operation, breach);
  // The message is written before the abort, so even a fatal breach names its operation; a
  // non-fatal breach returns and lets the caller go on.
  if (g_thread_checks_fatal.load()) std::abort();
}

}  // namespace

void expect_ui_thread(const char* operation) {
  if (!on_ui_thread()) report(operation, "called outside the user-interface thread");
}

void set_thread_checks_fatal(bool fatal) { g_thread_checks_fatal = fatal; }

void forbid_blocking_on_ui_thread(bool forbid) { g_blocking_forbidden = forbid; }

void expect_off_ui_thread(const char* operation) {
  // Off by default: nothing is reported until forbid_blocking_on_ui_thread(true), and never
  // without an application object, since on_ui_thread is then false.
  if (g_blocking_forbidden.load() && on_ui_thread()) report(operation, "blocks the user-interface thread");
}

}  // namespace platform::application
