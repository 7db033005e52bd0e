// A drawn pop-up menu to look at: a plain owner window over a light desktop opens a menu with a
// sub-menu at a fixed screen point; resting the mouse on "复制到剪贴板" wipes the sub-menu in.
//   menu_sample [--quit-after MS] [--pause-mid-wipe MS]
//   --pause-mid-wipe: holds the sub-menu's wipe at its sixth frame for MS milliseconds (the
//   display keeps running), so that a screenshot can catch it half revealed.
#include "dui/controls/popup_menu.h"
#include "dui/core/framework.h"
#include "dui/core/host_window.h"
#include "platform/application.h"
#include "platform/gfx.h"
#include "platform/window.h"
#include "sample_support.h"

#include <cstdlib>
#include <cstring>

namespace {

namespace pw = platform::window;
namespace gfx = platform::gfx;

constexpr int menu_x = 200;
constexpr int menu_y = 150;

// Keeps the display running for `ms` milliseconds of real time.
void hold_frame(int ms) {
  const std::uint32_t start = pw::tick_count();
  while (pw::tick_count() - start < static_cast<std::uint32_t>(ms)) {
    pw::pump();
    pw::sleep(10);
  }
}

}  // namespace

int main(int argc, char** argv) {
  platform::application::init(argc, argv);
  dui::init_framework();
  const pw::handle backdrop =
      samples::make_backdrop("MenuSampleBackdrop", gfx::argb(255, 91, 141, 184), gfx::argb(255, 47, 94, 140));

  dui::Ex_PopupMenu sub;
  sub.add_item("资源链接");
  dui::MenuItemOptions checked;
  checked.state = dui::menu_item_state::checked;
  sub.add_item("资源标题", checked);
  sub.add_item("发布者");

  dui::Ex_PopupMenu menu;
  dui::MenuItemOptions opens;
  opens.type = dui::menu_item_type::submenu;
  opens.submenu = &sub;
  menu.add_item("打开(&O)");
  menu.add_item("复制到剪贴板", opens);
  dui::MenuItemOptions separator;
  separator.type = dui::menu_item_type::separator;
  menu.add_item("", separator);
  menu.add_item("属性");

  if (const int pause_ms = samples::option_value(argc, argv, "--pause-mid-wipe"); pause_ms > 0) {
    dui::set_animation_observer([pause_ms](const dui::AnimationFrame& frame) {
      if (!frame.closing && frame.step == 6) hold_frame(pause_ms);
    });
  }
  if (const int ms = samples::option_value(argc, argv, "--quit-after"); ms > 0) {
    pw::set_timer(0, 0, static_cast<unsigned>(ms), [](pw::handle, unsigned, std::uintptr_t, std::uint32_t) {
      pw::post_quit(0);
    });
  }
  menu.popup(backdrop, menu_x, menu_y);
  if (pw::exists(backdrop)) pw::destroy(backdrop);
  return 0;
}
