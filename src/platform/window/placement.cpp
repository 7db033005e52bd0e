// Showing, placing and styling windows; rectangles, the work area and the window text.
#include "ui_state.h"
#include "window_record.h"
#include "window_sync.h"
#include "window_widget.h"

#include "platform/text.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace platform::window {
namespace {

// These bits are never stored in the record's style; get_style derives them from the live state.
constexpr std::uint32_t state_style_bits = WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE;

struct frame_size {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The desktop's frame around the client area (0 without a frame or before it is shown).
frame_size frame_of(const detail::window_record& record) {
  if (!record.framed || !record.widget) return {};
  const QRect frame = record.widget->frameGeometry();
  const QRect client = record.widget->geometry();
  // Right and bottom are the frame's far edge minus the client's far edge.
  return {client.x() - frame.x(), client.y() - frame.y(), (frame.x() + frame.width()) - (client.x() + client.width()),
          (frame.y() + frame.height()) - (client.y() + client.height())};
}

// Shows a hidden window (WM_SHOWWINDOW first) and activates it when asked to.
void make_visible(handle window, bool activate) {
  auto record = detail::ui_record(window);
  if (!record || !record->widget) return;
  if (!record->widget->isVisible()) {
    detail::call_window(window, WM_SHOWWINDOW, 1, 0);
    // The window procedure may destroy the window or change its record while handling
    // WM_SHOWWINDOW, so the record is looked up again.
    record = detail::ui_record(window);
    if (!record || !record->widget) return;
    record->widget->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    record->widget->show();
    detail::raise_in_stacking(window);
    invalidate(window);
  }
  // A WS_EX_NOACTIVATE window is never activated here, even when activation is asked for.
  if (activate && (record->ex_style & WS_EX_NOACTIVATE) == 0) set_active(window);
}

void hide_window(handle window) {
  auto record = detail::ui_record(window);
  if (!record || !record->widget || !record->widget->isVisible()) return;
  detail::call_window(window, WM_SHOWWINDOW, 0, 0);
  record = detail::ui_record(window);
  if (!record || !record->widget) return;
  record->widget->hide();
  detail::drop_from_stacking(window);
  detail::pass_on_activation_and_focus(window);
}

}  // namespace

// Returns whether the window was visible before the command, not whether the command succeeded.
bool show(handle window, int command) {
  auto record = detail::ui_record(window);
  if (!record || !record->widget) return false;
  const bool was_visible = record->widget->isVisible();
  switch (command) {
    case SW_HIDE: hide_window(window); break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      // SW_MINIMIZE shows the window without activating it; SW_SHOWMINIMIZED activates it first.
      make_visible(window, command == SW_SHOWMINIMIZED);
      detail::minimize_window(window);
      break;
    case SW_SHOWMAXIMIZED:
      make_visible(window, true);
      detail::maximize_window(window);
      break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA: make_visible(window, false); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      make_visible(window, true);
      detail::restore_window(window);
      break;
    // Any other command shows and activates the window.
    default: make_visible(window, true); break;
  }
  return was_visible;
}

bool is_visible(handle window) {
  auto record = detail::ui_record(window);
  return record && record->widget && record->widget->isVisible();
}

bool is_minimized(handle window) {
  auto record = detail::ui_record(window);
  return record && record->minimized;
}

bool is_maximized(handle window) {
  auto record = detail::ui_record(window);
  return record && record->maximized;
}

// x, y, width and height describe the outer window rectangle; the frame is taken off to get the
// client geometry. Example: a frame of 8, 31, 8, 8 and move(w, 0, 0, 800, 600) place the client at
// (8, 31) with a size of 784 by 561.
bool move(handle window, int x, int y, int width, int height, bool repaint) {
  auto record = detail::ui_record(window);
  if (!record || !record->widget) return false;
  const frame_size f = frame_of(*record);
  detail::release_frame_size(*record);
  record->widget->setGeometry(x + f.left, y + f.top, detail::clamp_side(width - f.left - f.right),
                              detail::clamp_side(height - f.top - f.bottom));
  detail::hold_frame_size(*record);
  detail::report_geometry(window);
  if (repaint) invalidate(window);
  return true;
}

bool set_position(handle window, handle insert_after, int x, int y, int width, int height, unsigned flags) {
  auto record = detail::ui_record(window);
  if (!record) return false;
  if ((flags & SWP_NOZORDER) == 0) {
    // The two topmost values only switch the topmost flag. Any other value raises a visible window
    // to the top of the stacking order.
    if (insert_after == HWND_TOPMOST || insert_after == HWND_NOTOPMOST) {
      set_topmost(window, insert_after == HWND_TOPMOST);
    } else if (is_visible(window)) {
      detail::raise_in_stacking(window);
      // Only on a real desktop is the widget itself raised.
      if (detail::real_desktop()) record->widget->raise();
    }
  }
  // Moving is skipped only when both SWP_NOMOVE and SWP_NOSIZE are set; with just one of them, the
  // missing values come from the current window rectangle.
  if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
    const rect now = window_rect(window);
    if (flags & SWP_NOMOVE) x = now.left, y = now.top;
    if (flags & SWP_NOSIZE) width = now.width(), height = now.height();
    move(window, x, y, width, height, (flags & SWP_NOREDRAW) == 0);
  }
  const bool activate = (flags & SWP_NOACTIVATE) == 0;
  if (flags & SWP_SHOWWINDOW) {
    show(window, activate ? SW_SHOW : SW_SHOWNA);
  } else if (flags & SWP_HIDEWINDOW) {
    show(window, SW_HIDE);
  } else if (activate && is_visible(window) && (record->ex_style & WS_EX_NOACTIVATE) == 0) {
    set_active(window);
  }
  // The window procedure may destroy the window during the calls above, so success means it still
  // exists.
  return exists(window);
}

bool set_topmost(handle window, bool topmost) {
  auto record = detail::ui_record(window);
  if (!record) return false;
  const std::uint32_t ex = topmost ? (record->ex_style | WS_EX_TOPMOST) : (record->ex_style & ~WS_EX_TOPMOST);
  if (ex != record->ex_style) {
    record->ex_style = ex;
    detail::apply_widget_flags(*record);
  }
  // A visible window is raised again even when the flag did not change.
  if (is_visible(window)) detail::raise_in_stacking(window);
  return true;
}

bool is_topmost(handle window) {
  auto record = detail::ui_record(window);
  return record && (record->ex_style & WS_EX_TOPMOST) != 0;
}

// Returns whether the window was disabled before. WM_ENABLE is sent only when the state actually
// changes.
bool enable(handle window, bool enabled) {
  auto record = detail::ui_record(window);
  if (!record) return false;
  const bool was_disabled = !record->enabled;
  if (record->enabled == enabled) return was_disabled;
  record->enabled = enabled;
  if (record->widget) record->widget->setEnabled(enabled);
  detail::call_window(window, WM_ENABLE, enabled ? 1 : 0, 0);
  return was_disabled;
}

bool is_enabled(handle window) {
  auto record = detail::ui_record(window);
  return record && record->enabled;
}

std::uint32_t get_style(handle window, int which) {
  auto record = detail::ui_record(window);
  if (!record) return 0;
  // The extended style is returned as stored, with no state bits added.
  if (which == GWL_EXSTYLE) return record->ex_style;
  std::uint32_t style = record->style;
  if (is_visible(window)) style |= WS_VISIBLE;
  if (!record->enabled) style |= WS_DISABLED;
  if (record->minimized) style |= WS_MINIMIZE;
  if (record->maximized) style |= WS_MAXIMIZE;
  return style;
}

std::uint32_t set_style(handle window, int which, std::uint32_t style) {
  auto record = detail::ui_record(window);
  if (!record || (which != GWL_STYLE && which != GWL_EXSTYLE)) return 0;
  // The old value includes the derived state bits, as get_style reports them.
  const std::uint32_t old = get_style(window, which);
  const bool was_layered = record->layered();
  if (which == GWL_STYLE) {
    // State bits passed in are dropped; they follow the real visibility, enablement, minimizing
    // and maximizing instead.
    record->style = style & ~state_style_bits;
  } else {
    record->ex_style = style;
  }
  // wparam carries the style index and lparam the new style value itself.
  detail::call_window(window, WM_STYLECHANGED, static_cast<wparam>(static_cast<std::intptr_t>(which)),
                      static_cast<lparam>(style));
  detail::evaluate_frame(window);
  record = detail::ui_record(window);
  // A window that gained or lost layering is repainted as a whole.
  if (record && record->widget && record->layered() != was_layered) record->widget->update();
  return old;
}

bool has_frame(handle window) {
  auto record = detail::ui_record(window);
  return record && record->framed;
}

bool desktop_draws_frames() { return detail::window_manager_running(); }

rect window_rect(handle window) {
  auto record = detail::ui_record(window);
  if (!record || !record->widget) return {};
  const QRect client = record->widget->geometry();
  const frame_size f = frame_of(*record);
  // Right and bottom are one past the last pixel, matching rect's width() and height().
  return {client.x() - f.left, client.y() - f.top, client.x() + client.width() + f.right,
          client.y() + client.height() + f.bottom};
}

rect client_rect(handle window) {
  auto record = detail::ui_record(window);
  if (!record || !record->widget) return {};
  return {0, 0, record->widget->width(), record->widget->height()};
}

point client_to_screen(handle window, point p) {
  auto record = detail::ui_record(window);
  if (!record || !record->widget) return p;
  const QRect client = record->widget->geometry();
  return {p.x + client.x(), p.y + client.y()};
}

point screen_to_client(handle window, point p) {
  auto record = detail::ui_record(window);
  if (!record || !record->widget) return p;
  const QRect client = record->widget->geometry();
  return {p.x - client.x(), p.y - client.y()};
}

rect work_area() {
  // A fake work area set in the UI state takes precedence over the screen.
  if (const auto& fake = detail::state().fake_work_area) return *fake;
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen, a 1024 by 768 area at the origin is used.
  if (screen == nullptr) return {0, 0, 1024, 768};
  const QRect r = screen->availableGeometry();
  return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

bool set_text(handle window, std::string_view gbk) {
  if (!detail::ui_record(window)) return false;
  // The view is copied so that the window procedure receives a null-terminated string.
  const std::string text(gbk);
  // Succeeds only when the window procedure returns nonzero for WM_SETTEXT.
  return detail::call_window(window, WM_SETTEXT, 0, reinterpret_cast<lparam>(text.c_str())) != 0;
}

std::string get_text(handle window) {
  auto record = detail::ui_record(window);
  // Returns the title kept in the record, not a WM_GETTEXT answer; a missing window gives an empty
  // string.
  return record ? record->title : std::string();
}

}  // namespace platform::window
