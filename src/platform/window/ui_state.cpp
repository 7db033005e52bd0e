#include "ui_state.h"

#include "window_record.h"
#include "window_widget.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace platform::window::detail {

ui_state& state() {
  static ui_state s;
  return s;
}

bool real_desktop() {
  static const bool real = QGuiApplication::platformName() != "offscreen";
  return real;
}

namespace {

// The atom of an existing name (XCB_ATOM_NONE when the server knows no such name).
xcb_atom_t existing_atom(xcb_connection_t* connection, std::string_view name) {
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
  if (!atom) return XCB_ATOM_NONE;
  const xcb_atom_t found = atom->atom;
  free(atom);
  return found;
}

// A running compositor owns the selection _NET_WM_CM_S<screen> (0: the default screen).
bool x11_compositor_running(xcb_connection_t* connection) {
  const xcb_atom_t selection = existing_atom(connection, "_NET_WM_CM_S0");
  if (selection == XCB_ATOM_NONE) return false;
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
  if (!owner) return false;
  const bool running = owner->owner != XCB_NONE;
  free(owner);
  return running;
}

// A window manager that follows the desktop conventions names its check window on the root.
bool x11_window_manager_running(xcb_connection_t* connection) {
  const xcb_atom_t check = existing_atom(connection, "_NET_SUPPORTING_WM_CHECK");
  if (check == XCB_ATOM_NONE) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (screen == nullptr) return false;
  xcb_get_property_reply_t* property = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, screen->root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
  if (!property) return false;
  const bool running = xcb_get_property_value_length(property) >= 4;
  free(property);
  return running;
}

}  // namespace

bool compositing_desktop() {
  if (!real_desktop()) return true;  // offscreen: the presented pixels are read as they are
  // Asked once: a compositor starting later is not noticed before the next start.
  static const bool composited = [] {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr || x11_compositor_running(x11->connection());  // other platforms always compose
  }();
  return composited;
}

bool shaped_by_alpha(const window_record& record) {
  if (record.region || !record.layered() || !record.widget) return false;
  return state().pretend_no_compositor || (real_desktop() && !compositing_desktop());
}

bool window_manager_running() {
  if (!real_desktop()) return false;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 == nullptr || x11_window_manager_running(x11->connection());  // other platforms always frame
}

bool input_allowed(handle window) {
  const auto& filters = state().loop_filters;
  return filters.empty() || filters.back() == 0 || filters.back() == window;
}

result call_window(handle window, unsigned message, wparam w, lparam l) {
  auto record = ui_record(window);
  if (!record) return 0;
  auto proc = record->proc;  // a copy: the procedure may be replaced while it runs
  if (!proc || !*proc) return default_procedure(window, message, w, l);
  return (*proc)(window, message, w, l);
}

void drop_from_stacking(handle window) {
  auto& order = state().stacking;
  order.erase(std::remove(order.begin(), order.end(), window), order.end());
}

void raise_in_stacking(handle window) {
  drop_from_stacking(window);
  auto& order = state().stacking;
  auto record = ui_record(window);
  if (!record) return;
  bool topmost = (record->ex_style & WS_EX_TOPMOST) != 0;
  if (topmost) {
    order.push_back(window);
    return;
  }
  // Below the first topmost window.
  auto it = std::find_if(order.begin(), order.end(), [](handle h) {
    auto r = ui_record(h);
    return r && (r->ex_style & WS_EX_TOPMOST) != 0;
  });
  order.insert(it, window);
}

}  // namespace platform::window::detail
