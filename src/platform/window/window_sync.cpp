/*
 * Keeps each window record and its Qt widget in step. report_geometry resizes the record's surface
 * to the widget and sends WM_WINDOWPOSCHANGED only when the rectangle differs from the one last
 * told. evaluate_frame asks the procedure, through WM_NCCALCSIZE, whether the style's frame is
 * kept, and apply_widget_flags turns the record's styles into Qt window flags and a size hold.
 * Minimise, maximise and restore maintain the record's minimized and maximized flags and its saved
 * normal rectangle. Desktop activation changes are deferred and settled in one step.
 */
#include "window_sync.h"

#include "event_loop.h"
#include "presentation.h"
#include "ui_state.h"
#include "window_widget.h"

#include <QApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cstring>

namespace platform::window::detail {
namespace {

void resize_surface(window_record& record, QSize size) {
  if (record.surface.size() == size) return;
  // Keeps the top-left overlap of the old pixels and fills the rest with transparent. Example:
  // 200x100 resized to 300x80 copies 200 pixels of each of the first 80 rows. A negative side is
  // raised to 0.
  QImage next(size.expandedTo(QSize(0, 0)), QImage::Format_ARGB32_Premultiplied);
  next.fill(Qt::transparent);
  if (!record.surface.isNull() && !next.isNull()) {
    const int w = std::min(size.width(), record.surface.width());
    const int h = std::min(size.height(), record.surface.height());
    for (int y = 0; y < h; ++y) {
      std::memcpy(next.scanLine(y), record.surface.constScanLine(y), static_cast<std::size_t>(w) * 4);
    }
  }
  record.surface = std::move(next);
}

Qt::WindowFlags flags_of(const window_record& record) {
  // WS_EX_TOOLWINDOW picks Qt::Tool. An unframed window gets no Qt decoration; a framed one gets a
  // title bar with only the buttons its style bits ask for.
  Qt::WindowFlags flags = (record.ex_style & WS_EX_TOOLWINDOW) ? Qt::Tool : Qt::Window;
  if (!record.framed) {
    flags |= Qt::FramelessWindowHint;
  } else {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (record.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (record.style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (record.style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
  }
  if (record.ex_style & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  if (record.ex_style & WS_EX_NOACTIVATE) flags |= Qt::WindowDoesNotAcceptFocus;
  return flags;
}

// Set while a deferred activation check is queued, so several activation events lead to one check.
bool activation_sync_pending = false;

}  // namespace

wparam size_kind(const window_record& record) {
  if (record.minimized) return SIZE_MINIMIZED;
  return record.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

void report_geometry(handle window) {
  auto record = ui_record(window);
  if (!record || !record->widget || record->destroying) return;
  resize_surface(*record, record->widget->size());
  const rect now = window_rect(window);
  // The comparison is against the optional itself, so after a reset, such as in create, the next
  // call always reports.
  if (record->reported_rect == now) return;
  window_pos pos{window, now.left, now.top, now.width(), now.height(), 0};
  if (record->reported_rect) {
    // The flags name what stayed the same. Example: moving from 10,10 400x300 to 10,10 500x300
    // sets SWP_NOMOVE only.
    if (record->reported_rect->left == now.left && record->reported_rect->top == now.top) pos.flags |= SWP_NOMOVE;
    if (record->reported_rect->width() == now.width() && record->reported_rect->height() == now.height()) {
      pos.flags |= SWP_NOSIZE;
    }
  }
  record->reported_rect = now;
  call_window(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<lparam>(&pos));
}

void hold_frame_size(window_record& record) {
  if (!record.widget) return;
  // Only a framed window without WS_THICKFRAME is pinned to its current size; every other window
  // has the hold lifted.
  if (record.framed && (record.style & WS_THICKFRAME) == 0) {
    record.widget->setFixedSize(record.widget->size());
  } else {
    release_frame_size(record);
  }
}

void release_frame_size(window_record& record) {
  if (!record.widget) return;
  record.widget->setMinimumSize(0, 0);
  record.widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void apply_widget_flags(window_record& record) {
  if (!record.widget) return;
  const Qt::WindowFlags flags = flags_of(record);
  hold_frame_size(record);
  // The size hold is applied before this early return, so a style change that leaves the flags
  // unchanged still updates the hold.
  if (record.widget->windowFlags() == flags) return;
  const bool visible = record.widget->isVisible();
  const QRect geometry = record.widget->geometry();
  record.widget->setWindowFlags(flags);  // hides a visible widget
  // The geometry is put back after setWindowFlags, and the re-show is made without activation.
  record.widget->setGeometry(geometry);
  if (visible) {
    record.widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
    record.widget->show();
    record.widget->setAttribute(Qt::WA_ShowWithoutActivating, false);
  }
}

void evaluate_frame(handle window) {
  auto record = ui_record(window);
  if (!record) return;
  const bool frame_bits = (record->style & (WS_CAPTION | WS_THICKFRAME)) != 0;
  // A frame needs caption or thick-frame bits and a 0 answer to WM_NCCALCSIZE. The record is
  // fetched again afterwards because the procedure may have destroyed the window.
  record->framed = frame_bits && call_window(window, WM_NCCALCSIZE, 1, 0) == 0;
  record = ui_record(window);
  if (record) apply_widget_flags(*record);
}

min_max_info ask_min_max_info(handle window) {
  const rect area = work_area();
  min_max_info limits{};
  limits.max_size = {area.width(), area.height()};
  limits.max_position = {area.left, area.top};
  limits.min_track_size = {1, 1};
  limits.max_track_size = {32767, 32767};
  // The handler may change any default. Example: a work area of 0,0 to 1920,1040 gives max_size
  // 1920x1040 at position 0,0.
  call_window(window, WM_GETMINMAXINFO, 0, reinterpret_cast<lparam>(&limits));
  return limits;
}

void minimize_window(handle window) {
  auto record = ui_record(window);
  // A window that is already minimised is left alone. WM_SIZE reports the widget's size as it is
  // after showMinimized.
  if (!record || record->minimized || !record->widget) return;
  record->minimized = true;
  record->widget->showMinimized();
  const QSize size = record->widget->size();
  call_window(window, WM_SIZE, SIZE_MINIMIZED, make_lparam(size.width(), size.height()));
}

void maximize_window(handle window) {
  auto record = ui_record(window);
  if (!record || !record->widget) return;
  // A minimised window is first shown normally. The normal rectangle is saved before the move so
  // restore_window can return to it.
  if (record->minimized) {
    record->minimized = false;
    record->widget->showNormal();
  }
  if (record->maximized) return;
  const min_max_info limits = ask_min_max_info(window);
  // Fetched again because the WM_GETMINMAXINFO handler may have destroyed the window.
  record = ui_record(window);
  if (!record) return;
  const rect before = window_rect(window);
  record->normal_rect = qt_rect(before);
  record->maximized = true;
  move(window, limits.max_position.x, limits.max_position.y, limits.max_size.x, limits.max_size.y, true);
}

void restore_window(handle window) {
  auto record = ui_record(window);
  if (!record || !record->widget) return;
  if (record->minimized) {
    record->minimized = false;
    record->widget->showNormal();
    const QSize size = record->widget->size();
    // Leaving the minimised state only re-reports the size; a window that was maximised stays
    // maximised, as size_kind shows.
    call_window(window, WM_SIZE, size_kind(*record), make_lparam(size.width(), size.height()));
    return;
  }
  if (!record->maximized) return;
  record->maximized = false;
  const QRect r = record->normal_rect;
  move(window, r.x(), r.y(), r.width(), r.height(), true);
}

void follow_desktop_activation() {
  if (!real_desktop() || activation_sync_pending) return;
  activation_sync_pending = true;
  // Deactivation and activation arrive as two events; decide once both are in.
  ui_loop().defer([] {
    activation_sync_pending = false;
    // A pop-up of Qt's own (a menu) or a window of another kind leaves the activation alone.
    QWidget* active = QApplication::activeWindow();
    // While a Qt pop-up is active, or a non-window_widget window is active, the recorded
    // activation is left unchanged.
    if (QApplication::activePopupWidget() != nullptr) return;
    const handle now = handle_of_widget(active);
    if (active != nullptr && now == 0) return;
    // A null active widget gives handle 0, so set_active(0) clears activation when the desktop
    // deactivated every window.
    if (now != state().active) set_active(now);
  });
}

}  // namespace platform::window::detail
