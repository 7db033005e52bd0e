// Creating and destroying windows.
#include "icon_table.h"
#include "input_router.h"
#include "message_queue.h"
#include "move_size_loop.h"
#include "timer_scheduler.h"
#include "ui_state.h"
#include "widget_graveyard.h"
#include "window_record.h"
#include "window_sync.h"
#include "window_widget.h"

#include "platform/application.h"

#include <QGuiApplication>

namespace platform::window {
namespace {

// Fallback client size for a USE_DEFAULT width or height; initial_rect then centres such a window
// in the work area.
constexpr int default_width = 380;
constexpr int default_height = 250;

// Widgets must go before the application object does; windows still alive then lose them.
void drop_widgets_at_exit() {
  // Runs as a Qt post routine while the application object is torn down. Each live window's widget
  // is detached from its record and queued with bury_later, then bury_dead_widgets disposes of all
  // queued widgets together.
  for (const auto& record : detail::window_table::instance().all()) {
    if (!record->widget) continue;
    record->widget->detach();
    detail::bury_later(record->widget.data());
  }
  detail::bury_dead_widgets();
}

// The application must not end when its last Qt window closes: windows end by destroy().
void prepare_application() {
  // The static flag makes this run once per process, so the post routine is registered only once
  // however many windows are created.
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  QGuiApplication::setQuitOnLastWindowClosed(false);
  qAddPostRoutine(drop_widgets_at_exit);
}

rect initial_rect(const create_params& params) {
  // Example: a USE_DEFAULT width gives 380, while a requested 20000 goes through clamp_side, which
  // bounds it to max_window_side.
  const int width = params.width == USE_DEFAULT ? default_width : detail::clamp_side(params.width);
  const int height = params.height == USE_DEFAULT ? default_height : detail::clamp_side(params.height);
  const rect area = work_area();
  // Centring example: a work area with left 0 and width 1920 and a width of 380 give x = 0 + (1920
  // - 380) / 2 = 770. An explicit x is kept as given.
  const int x = params.x == USE_DEFAULT ? area.left + (area.width() - width) / 2 : params.x;
  const int y = params.y == USE_DEFAULT ? area.top + (area.height() - height) / 2 : params.y;
  return {x, y, x + width, y + height};
}

detail::record_ptr make_record(const create_params& params, std::shared_ptr<const detail::window_class> cls) {
  auto record = std::make_shared<detail::window_record>();
  record->cls = cls;
  record->proc = std::make_shared<const procedure>(cls->info.proc ? cls->info.proc : procedure(default_procedure));
  record->title = params.title;
  // The state bits are stripped from the stored style. WS_DISABLED lives on as enabled, and
  // WS_VISIBLE is acted on by create only after WM_CREATE succeeds.
  record->style = params.style & ~(WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE);
  record->ex_style = params.ex_style;
  record->enabled = (params.style & WS_DISABLED) == 0;
  record->icons[ICON_SMALL] = cls->info.small_icon;
  record->icons[ICON_BIG] = cls->info.big_icon;
  return record;
}

}  // namespace

handle create(const create_params& params) {
  // Off the UI thread, or for an unregistered class name, returns 0 before any table entry or
  // widget exists.
  if (!application::on_ui_thread()) return 0;
  auto cls = detail::window_table::instance().find_class(params.class_name);
  if (!cls) return 0;
  prepare_application();
  auto owner_record = detail::ui_record(params.owner);
  auto record = make_record(params, cls);
  // An owner that is not a live window on this thread becomes 0, so the record's owner and the
  // widget's parent agree.
  record->owner = owner_record ? params.owner : 0;
  const handle id = detail::window_table::instance().add(record);

  QWidget* owner_widget = owner_record ? owner_record->widget.data() : nullptr;
  record->widget = new detail::window_widget(id, owner_widget, Qt::Window | Qt::FramelessWindowHint);
  record->widget->show_title(params.title);
  const rect r = initial_rect(params);
  record->widget->setGeometry(r.left, r.top, r.width(), r.height());
  record->surface = QImage(r.width(), r.height(), QImage::Format_ARGB32_Premultiplied);
  record->surface.fill(Qt::transparent);
  record->reported_rect = r;

  detail::show_window_icon(*record);
  detail::evaluate_frame(id);
  // WM_CREATE receives a pointer to the caller's params. A result of -1 destroys the half-made
  // window and makes create return 0.
  if (detail::call_window(id, WM_CREATE, 0, reinterpret_cast<lparam>(&params)) == -1) {
    destroy(id);
    return 0;
  }
  // The procedure may have destroyed the window during WM_CREATE.
  if (!exists(id)) return 0;
  // Clearing the last reported rectangle makes report_geometry send a full WM_WINDOWPOSCHANGED,
  // with neither SWP_NOMOVE nor SWP_NOSIZE, once creation has succeeded.
  record->reported_rect.reset();
  detail::report_geometry(id);
  if (params.style & WS_VISIBLE) show(id, SW_SHOW);
  return exists(id) ? id : 0;
}

namespace {

void let_go_of_input(handle window) {
  detail::pass_on_activation_and_focus(window);
  auto& s = detail::state();
  if (s.capture == window) release_capture();
  if (s.pointer_window == window) s.pointer_window = 0;
  detail::move_size_loop::instance().cancel(window);
}

}  // namespace

bool destroy(handle window) {
  auto record = detail::ui_record(window);
  // The destroying flag makes a repeated destroy, for example one from inside WM_DESTROY, return
  // false instead of running the teardown again.
  if (!record || record->destroying) return false;
  record->destroying = true;
  // Owned windows are destroyed first, depth first, before this window receives WM_DESTROY.
  for (handle owned : detail::window_table::instance().owned_by(window)) destroy(owned);
  if (record->widget) record->widget->hide();
  detail::drop_from_stacking(window);
  let_go_of_input(window);
  detail::call_window(window, WM_DESTROY, 0, 0);
  detail::timer_scheduler::instance().stop_all(window);
  detail::call_window(window, WM_NCDESTROY, 0, 0);
  // After removal, table lookups no longer find this window. The local record still keeps the
  // widget reachable for the burial below.
  detail::window_table::instance().remove(window);
  detail::message_queue::instance().forget(window);
  detail::timer_scheduler::instance().stop_all(window);  // in case WM_NCDESTROY started one
  if (record->widget) {
    record->widget->detach();
    detail::bury_later(record->widget.data());
  }
  return true;
}

handle owner(handle window) {
  // Uses find rather than ui_record, so it answers from any thread.
  auto record = detail::window_table::instance().find(window);
  return record ? record->owner : 0;
}

}  // namespace platform::window
