#include "platform/application.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform::application {
namespace {

// The application object keeps a reference to argc for its whole life, so it gets one that
// outlives main()'s.
int g_argc = 0;
QApplication* g_app = nullptr;
#ifdef NDEBUG
std::atomic<bool> g_thread_checks_fatal{false};
#else
std::atomic<bool> g_thread_checks_fatal{true};
#endif

}  // namespace

void init(int& argc, char** argv) {
  if (QCoreApplication::instance() != nullptr) return;
  g_argc = argc;
  g_app = new QApplication(g_argc, argv);
}

void shutdown() {
  delete g_app;
  g_app = nullptr;
}

bool on_ui_thread() {
  auto* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

void expect_ui_thread(const char* operation) {
  if (on_ui_thread()) return;
  std::fprintf(stderr, "thread contract: %s called outside the user-interface thread\n", operation);
  if (g_thread_checks_fatal.load()) std::abort();
}

void set_thread_checks_fatal(bool fatal) { g_thread_checks_fatal = fatal; }

bool run_on_ui_thread(const std::function<void()>& routine) {
  auto* app = QCoreApplication::instance();
  if (app == nullptr) return false;
  if (on_ui_thread()) {
    routine();
    return true;
  }
  return QMetaObject::invokeMethod(app, routine, Qt::BlockingQueuedConnection);
}

}  // namespace platform::application
