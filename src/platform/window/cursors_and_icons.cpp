/*
 * Keeps cursors and icons in process-wide tables keyed by integer handles and applies them to the
 * Qt widgets of windows. A system cursor uses its system id as its handle and is built the first
 * time it is loaded. Made cursors and made icons draw their handles from one shared counter, so a
 * handle names at most one entry across both tables. Every public call here returns 0, false or an
 * empty image when called off the UI thread. set_cursor stores the current cursor in the UI state
 * and shows it on the capturing window or the one under the pointer.
 */
#include "icon_table.h"

#include "presentation.h"
#include "qt_bridge.h"
#include "ui_state.h"
#include "window_widget.h"

#include "platform/application.h"

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <map>

namespace platform::window {
namespace {

// Handles made here start above the system cursor ids.
constexpr std::uintptr_t first_made_handle = 0x100000;

struct picture_tables {
  std::map<cursor, QCursor> cursors;
  std::map<icon, QImage> icons;
  // Pre-incremented before use, so the first made handle is first_made_handle + 1.
  std::uintptr_t next = first_made_handle;
};

picture_tables& tables() {
  // Built on first use and never freed, so handles stay valid for the life of the process.
  static picture_tables t;
  return t;
}

// Ids not listed here give nullopt, which makes load_cursor return 0.
std::optional<Qt::CursorShape> system_shape(int id) {
  switch (id) {
    case IDC_ARROW: return Qt::ArrowCursor;
    case IDC_IBEAM: return Qt::IBeamCursor;
    case IDC_WAIT: return Qt::WaitCursor;
    case IDC_CROSS: return Qt::CrossCursor;
    case IDC_SIZENWSE: return Qt::SizeFDiagCursor;
    case IDC_SIZENESW: return Qt::SizeBDiagCursor;
    case IDC_SIZEWE: return Qt::SizeHorCursor;
    case IDC_SIZENS: return Qt::SizeVerCursor;
    case IDC_SIZEALL: return Qt::SizeAllCursor;
    case IDC_NO: return Qt::ForbiddenCursor;
    case IDC_HAND: return Qt::PointingHandCursor;
    default: return std::nullopt;
  }
}

QImage image_of(const pixel_view& view) {
  if (!detail::valid_view(view)) return {};
  // This QImage only wraps the caller's buffer, and copy() gives it pixels of its own, so the
  // caller may free the buffer once the call returns.
  QImage wrapped(reinterpret_cast<const uchar*>(view.pixels), view.width, view.height, view.stride,
                 QImage::Format_ARGB32_Premultiplied);
  return wrapped.copy();
}

// The window that shows the cursor: the capture, else the one under the mouse.
detail::window_widget* cursor_widget() {
  const auto& s = detail::state();
  // Capture wins over the pointer, so a window that holds the capture keeps its cursor while the
  // mouse is outside it.
  auto record = detail::ui_record(s.capture != 0 ? s.capture : s.pointer_window);
  return record ? record->widget.data() : nullptr;
}

}  // namespace

cursor load_cursor(int system_id) {
  // Unsupported ids and calls off the UI thread return 0. Loading the same id again reuses the
  // entry already in the table.
  if (!application::on_ui_thread() || !system_shape(system_id)) return 0;
  auto& t = tables();
  const cursor c = static_cast<cursor>(system_id);
  if (!t.cursors.contains(c)) t.cursors.emplace(c, QCursor(*system_shape(system_id)));
  return c;
}

cursor create_cursor(const pixel_view& picture, point hot_spot) {
  if (!application::on_ui_thread()) return 0;
  QImage image = image_of(picture);
  if (image.isNull()) return 0;
  auto& t = tables();
  const cursor c = ++t.next;
  t.cursors.emplace(c, QCursor(QPixmap::fromImage(image), hot_spot.x, hot_spot.y));
  return c;
}

bool destroy_cursor(cursor c) {
  // Handles below first_made_handle, which include the system cursors, are refused with false.
  if (!application::on_ui_thread() || c < first_made_handle) return false;
  return tables().cursors.erase(c) > 0;
}

cursor set_cursor(cursor c) {
  if (!application::on_ui_thread()) return 0;
  auto& s = detail::state();
  const cursor previous = s.current_cursor;
  auto& t = tables();
  auto it = t.cursors.find(c);
  // An unknown non-zero handle leaves the state as it was, and the call still returns the previous
  // cursor. Handle 0 is accepted and hides the pointer.
  if (it == t.cursors.end() && c != 0) return previous;
  s.current_cursor = c;
  // The end iterator is only read when c is non-zero, and by then it has been found. With no
  // window to show it on, the new cursor is still recorded.
  if (auto* widget = cursor_widget()) widget->show_cursor(c == 0 ? QCursor(Qt::BlankCursor) : it->second);
  return previous;
}

cursor get_cursor() { return application::on_ui_thread() ? detail::state().current_cursor : 0; }

icon create_icon(const pixel_view& picture) {
  if (!application::on_ui_thread()) return 0;
  QImage image = image_of(picture);
  if (image.isNull()) return 0;
  auto& t = tables();
  const icon i = ++t.next;
  t.icons.emplace(i, std::move(image));
  return i;
}

bool destroy_icon(icon i) {
  if (!application::on_ui_thread()) return false;
  return tables().icons.erase(i) > 0;
}

pixel_image icon_pixels(icon i) {
  if (!application::on_ui_thread()) return {};
  auto it = tables().icons.find(i);
  return it == tables().icons.end() ? pixel_image{} : qt_bridge::pixels_of(it->second);
}

// Sent as a message, so the window procedure sees the change. The default procedure stores the
// icon and answers with the one it replaces.
icon set_icon(handle window, wparam kind, icon i) {
  return static_cast<icon>(send(window, WM_SETICON, kind, static_cast<lparam>(i)));
}

icon get_icon(handle window, wparam kind) { return static_cast<icon>(send(window, WM_GETICON, kind, 0)); }

}  // namespace platform::window

namespace platform::window::detail {

void show_window_icon(const window_record& record) {
  if (!record.widget) return;
  // The big icon wins over the small one. A handle missing from the table sets an empty QIcon,
  // which clears the widget's icon.
  const icon chosen = record.icons[ICON_BIG] != 0 ? record.icons[ICON_BIG] : record.icons[ICON_SMALL];
  auto it = tables().icons.find(chosen);
  record.widget->setWindowIcon(it == tables().icons.end() ? QIcon() : QIcon(QPixmap::fromImage(it->second)));
}

}  // namespace platform::window::detail
