// The user-interface thread contract, the same on every window system.
#include "platform/application.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform::application {
namespace {

#ifdef NDEBUG
std::atomic<bool> g_thread_checks_fatal{false};
#else
std::atomic<bool> g_thread_checks_fatal{true};
#endif

}  // namespace

void expect_ui_thread(const char* operation) {
  if (on_ui_thread()) return;
  std::fprintf(stderr, "thread contract: %s called outside the user-interface thread\n", operation);
  if (g_thread_checks_fatal.load()) std::abort();
}

void set_thread_checks_fatal(bool fatal) { g_thread_checks_fatal = fatal; }

}  // namespace platform::application
