#include "platform/application.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>

namespace platform::application {
namespace {

// The application object keeps a reference to argc for its whole life, so it gets one that
// outlives main()'s.
int g_argc = 0;
QApplication* g_app = nullptr;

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
