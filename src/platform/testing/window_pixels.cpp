// Reading back what windows show.
#include "platform/testing.h"

#include "presentation.h"
#include "qt_bridge.h"
#include "ui_state.h"
#include "window_record.h"
#include "window_widget.h"

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <utility>

namespace platform::testing {
namespace {

namespace pw = platform::window;

// Only embedded child widgets count. Child objects that are not widgets, and child widgets that
// are windows of their own, are ignored.
bool has_child_widgets(const QWidget& widget) {
  for (const QObject* child : widget.children()) {
    if (child->isWidgetType() && !static_cast<const QWidget*>(child)->isWindow()) return true;
  }
  return false;
}

}  // namespace

pw::pixel_image presented_pixels(handle window) {
  auto record = pw::detail::ui_record(window);
  return record ? pw::qt_bridge::pixels_of(pw::detail::presented_image(*record)) : pw::pixel_image{};
}

void watch_presentations(std::function<void(handle window)> observer) {
  pw::detail::state().present_observer = std::move(observer);
}

void pretend_no_compositor(bool pretend) { pw::detail::state().pretend_no_compositor = pretend; }

void pretend_no_window_manager(bool pretend) { pw::detail::state().pretend_no_window_manager = pretend; }

int shape_count(handle window) {
  auto record = pw::detail::ui_record(window);
  return record ? record->shape_updates : 0;
}

pw::rect take_redrawn_area(handle window) {
  auto record = pw::detail::ui_record(window);
  if (!record) return {};
  // Reading the area also clears it, so each call answers only what was redrawn since the previous
  // call.
  const QRect area = std::exchange(record->redrawn, QRect());
  // QRect's right and bottom are inclusive, so one is added for the exclusive rect: QRect(2, 3,
  // 10, 5) has right() 11 and bottom() 7, giving {2, 3, 12, 8}.
  return area.isEmpty() ? pw::rect{} : pw::rect{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
}

int present_count(handle window) {
  auto record = pw::detail::ui_record(window);
  return record ? record->present_count : 0;
}

// A window of standard controls is rendered by Qt; a drawn window is its presented pixels.
pw::pixel_image grab(handle window) {
  auto record = pw::detail::ui_record(window);
  if (!record || !record->widget) return {};
  if (!has_child_widgets(*record->widget)) return presented_pixels(window);
  // QWidget::grab renders the widget and its children into a pixmap rather than reading the
  // screen.
  return pw::qt_bridge::pixels_of(record->widget->grab().toImage());
}

pw::pixel_image screen_pixels(handle window) {
  auto record = pw::detail::ui_record(window);
  // This reads the screen itself through the native window id, so anything covering the window
  // shows in the result; a widget without a screen gives an empty image.
  if (!record || !record->widget || record->widget->screen() == nullptr) return {};
  return pw::qt_bridge::pixels_of(record->widget->screen()->grabWindow(record->widget->winId()).toImage());
}

}  // namespace platform::testing
