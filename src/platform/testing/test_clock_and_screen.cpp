// The fake work area, the busy cursor and resetting state between tests.
#include "platform/testing.h"

#include "sound.h"
#include "ui_state.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform::window::detail {
void reset_quit();
}

namespace platform::testing {

namespace wd = platform::window::detail;

bool running_under_wine() { return false; }

bool busy_cursor_shown() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  // Only the application-wide override cursor counts; a wait cursor set on one widget does not.
  return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

void set_work_area(std::optional<platform::window::rect> area) { wd::state().fake_work_area = area; }

// The fake work area and the no-window-manager pretence keep their values; every other piece of
// test state listed here goes back to its default.
void reset_input_and_loop() {
  wd::reset_quit();
  auto& s = wd::state();
  s.keys.fill(false);
  s.injected_cursor.reset();
  s.present_observer = nullptr;
  wd::beep_observer() = nullptr;
  s.pretend_no_compositor = false;
}

}  // namespace platform::testing
