// The framework's own top-level windows.
#include "dui/core/frame_window.h"

#include "dui/core/framework.h"
#include "platform/window.h"

namespace dui {

namespace pw = platform::window;

namespace {

// A window of the framework's class without an icon of its own shows the program's.
IconHandle icon_for(WindowHandle window, pw::wparam kind) {
  IconHandle icon = pw::get_icon(window, kind);
  // Only the big icon of a window in the framework's own class falls back to the program icon; the
  // small icon never does.
  if (icon == 0 && kind == pw::ICON_BIG && pw::class_name(window) == window_class_name) icon = class_icon();
  return icon;
}

}  // namespace

WindowHandle create_frame_window(WindowHandle owner, std::string_view title, const FrameWindowOptions& options) {
  const int width = options.width ? *options.width : 380;
  // The height is honoured only together with a width. Without one both defaults apply, even if
  // height was set.
  const int height = options.width ? options.height : 250;
  const WorkArea area = work_area();
  pw::create_params params;
  params.class_name = options.class_name.value_or(window_class_name);
  params.title = std::string(title);
  params.style = options.style.value_or(pw::WS_POPUP | pw::WS_CLIPCHILDREN | pw::WS_MINIMIZEBOX | pw::WS_MAXIMIZEBOX |
                                        pw::WS_SYSMENU);
  params.ex_style = options.ex_style;
  // Centres in the work area unless given: area (0, 0, 1920, 1040) and width 380 give x = 770 and
  // y = (1040 - 250) / 2 = 395.
  params.x = options.left.value_or(area.left + (area.width - width) / 2);
  params.y = options.top.value_or(area.top + (area.height - height) / 2);
  params.width = width;
  params.height = height;
  params.owner = owner;
  WindowHandle window = pw::create(params);
  // A failed creation answers 0 before any icon is touched.
  if (window == 0) return 0;
  // An icon is set only when icon_for finds one, so a window is never given a 0 icon.
  for (pw::wparam kind : {pw::ICON_SMALL, pw::ICON_BIG}) {
    if (IconHandle icon = icon_for(window, kind)) pw::set_icon(window, kind, icon);
  }
  if (options.show) {
    pw::show(window, pw::SW_SHOWNORMAL);
    // Paints at once instead of waiting for a later paint message.
    pw::update_now(window);
  }
  return window;
}

bool make_topmost(WindowHandle window) {
  // Keeps the current position and size; only the z-order changes.
  return pw::set_position(window, pw::HWND_TOPMOST, 0, 0, 0, 0, pw::SWP_NOMOVE | pw::SWP_NOSIZE);
}

void run_modal(WindowHandle window) { pw::run_modal(window); }

}  // namespace dui
