// Waiting on the UI thread with all but the safe input held back, and the busy cursor.
#include "event_loop.h"
#include "message_queue.h"
#include "timer_scheduler.h"
#include "ui_state.h"
#include "window_widget.h"

#include "platform/application.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>

#include <memory>
#include <vector>

namespace platform::window {
namespace {

constexpr std::uint32_t busy_cursor_delay_ms = 100;

// From the first wait (or long job) of a handler until a loop takes input again.
struct busy_stretch {
  bool running = false;
  bool cursor_shown = false;
  std::uint32_t since = 0;
};

busy_stretch& busy() {
  static busy_stretch stretch;
  return stretch;
}

void end_busy_stretch() {
  if (busy().cursor_shown) QGuiApplication::restoreOverrideCursor();
  busy() = {};
}

// Starts the stretch once. Its end is queued like a posted message, so it is held back with the
// input and comes when a loop takes input again.
void begin_busy_stretch() {
  busy_stretch& stretch = busy();
  if (stretch.running) return;
  stretch.running = true;
  stretch.since = tick_count();
  detail::message_queue::instance().post_call(end_busy_stretch);
}

void show_busy_cursor() {
  busy_stretch& stretch = busy();
  if (!stretch.running || stretch.cursor_shown) return;
  stretch.cursor_shown = true;
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

std::uint32_t until_busy_cursor_ms() {
  const std::uint32_t waited = tick_count() - busy().since;
  return waited >= busy_cursor_delay_ms ? 0 : busy_cursor_delay_ms - waited;
}

// The input of standard controls (the forms' buttons, edits and lists, a caption strip's
// button) during a hold: any of it may start work, so it is kept and sent again once the hold
// has ended. The program's own windows are left to the input router.
class control_input_keeper final : public QObject {
 public:
  static control_input_keeper& instance() {
    static control_input_keeper keeper;
    return keeper;
  }
  void start() { QCoreApplication::instance()->installEventFilter(this); }
  void finish() {
    QCoreApplication::instance()->removeEventFilter(this);
    std::vector<kept_event> kept;
    kept.swap(kept_);
    for (kept_event& k : kept) {
      if (k.receiver) QCoreApplication::postEvent(k.receiver, k.event.release());
    }
  }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (!is_kept_kind(event->type()) || !receiver->isWidgetType()) return false;
    if (dynamic_cast<detail::window_widget*>(receiver) != nullptr) return false;
    kept_.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
    return true;
  }

 private:
  struct kept_event {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
  };
  static bool is_kept_kind(QEvent::Type type) {
    switch (type) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Wheel:
      case QEvent::InputMethod: return true;
      default: return false;
    }
  }
  std::vector<kept_event> kept_;
};

// Input and posted messages wait while one of these lives, but for what passes during a wait.
class input_hold {
 public:
  input_hold() {
    if (detail::state().input_holds++ == 0 && QCoreApplication::instance() != nullptr) {
      control_input_keeper::instance().start();
    }
  }
  ~input_hold() {
    if (--detail::state().input_holds != 0) return;
    if (QCoreApplication::instance() != nullptr) control_input_keeper::instance().finish();
    detail::message_queue::instance().release_held();
  }
  input_hold(const input_hold&) = delete;
  input_hold& operator=(const input_hold&) = delete;
};

}  // namespace

bool wait_until(const std::function<bool()>& done) {
  if (!application::on_ui_thread()) return false;
  begin_busy_stretch();
  input_hold hold;
  // A wait where nothing else happens still needs a turn of the loop to show the cursor.
  std::uintptr_t cursor_timer = 0;
  if (!busy().cursor_shown) {
    cursor_timer = set_timer(0, 0, until_busy_cursor_ms(), [](handle, unsigned, std::uintptr_t id, std::uint32_t) {
      kill_timer(0, id);
      show_busy_cursor();
    });
  }
  detail::ui_loop().run([&] { return done && done(); });
  if (cursor_timer != 0) kill_timer(0, cursor_timer);
  return true;
}

void keep_alive() {
  if (!application::on_ui_thread()) return;
  begin_busy_stretch();
  if (until_busy_cursor_ms() == 0) show_busy_cursor();
  input_hold hold;
  detail::ui_loop().pump();
  if (detail::manual_clock()) detail::timer_scheduler::instance().fire_due();
}

}  // namespace platform::window
