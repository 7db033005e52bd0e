// Ex_PopupMenu and Ex_MenuItem: size and placement, commands by mouse and mnemonic, disabled
// items, Esc, sub-menus on hover, and the shared edit menu.
#include "dui/controls/popup_menu.h"

#include "controls_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

namespace pw = platform::window;
namespace pt = platform::testing;
namespace gfx = platform::gfx;
using dui_test::Script;

// Both menu windows at their screen places over a plain backdrop, saved for a person to look at.
void save_menu_screenshot(pw::handle menu, pw::handle sub) {
  const pw::rect a = pw::window_rect(menu);
  const pw::rect b = pw::window_rect(sub);
  // The canvas is the bounding box of both menus plus a 20-pixel margin on every side; each window
  // is drawn at its offset from that box's corner.
  const int left = std::min(a.left, b.left) - 20;
  const int top = std::min(a.top, b.top) - 20;
  gfx::Bitmap canvas(std::max(a.right, b.right) - left + 20, std::max(a.bottom, b.bottom) - top + 20);
  gfx::Graphics g(canvas);
  g.fill_rect(gfx::Brush::linear({0, 0, float(canvas.width()), float(canvas.height())}, 0xFF5B8DB8, 0xFF2F5E8C,
                                 gfx::LinearMode::vertical),
              {0, 0, float(canvas.width()), float(canvas.height())});
  for (pw::handle w : {menu, sub}) {
    const pw::pixel_image shot = pt::grab(w);
    const gfx::Bitmap picture =
        gfx::Bitmap::from_premultiplied({shot.pixels.data(), shot.width, shot.height, shot.width * 4});
    const pw::rect r = pw::window_rect(w);
    g.draw_image(picture, float(r.left - left), float(r.top - top));
  }
  // The PNG goes to the folder named by this environment variable, or to the current directory
  // when it is unset.
  const char* folder = std::getenv("QUENBO_TEST_ARTIFACTS");
  canvas.save_png(std::string(folder != nullptr ? folder : ".") + "/popup_menu_with_submenu.png");
}

class PopupMenuTest : public dui_test::ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    // The real clock is used, so timers run without manual advances; the sub-menu tests switch to
    // the manual clock themselves.
    pt::use_manual_clock(false);
    pt::set_work_area(pw::rect{0, 0, 1000, 700});
    // The shared edit menu is filled with the standard edit items.
    dui::framework_options_with_edit_menu(edit_menu).fill_edit_menu(dui::edit_menu_items());
    make_host();
    // Places a probe control at (10, 10) in the owner; the mouse points the tests use lie inside
    // it.
    target = probe(window, {10, 10, 200, 200});
    host->set_message_hook(
        [this](pw::handle, unsigned message, dui::WParam wparam, dui::LParam lparam) -> dui::LResult {
          // Records the command id and the control passed with each WM_COMMAND the owner receives,
          // so each test can check what the menu sent.
          if (message == pw::WM_COMMAND) commands.push_back({int(wparam), lparam});
          return -1;
        });
  }

  // Puts the mouse over the owner at a client point.
  pw::point mouse_at(int x, int y) {
    pt::mouse_move(window, {x, y});
    // Returns the screen point, which the tests compare with the menu window's rect.
    return pw::client_to_screen(window, {x, y});
  }

  // Opens `menu` at the mouse; `act` runs inside its loop once the root menu is up.
  void open(dui::Ex_PopupMenu& menu, std::function<void(pw::handle root)> act, std::optional<int> x = std::nullopt,
            std::optional<int> y = std::nullopt) {
    // `root` is reset first so the wait below cannot see the previous menu's handle.
    root = 0;
    menu.set_on_open([this](pw::handle w, int is_root) {
      // Only the root window is recorded; sub-menus also report opening, with is_root 0.
      if (is_root) root = w;
    });
    Script script;
    std::function<void()> when_shown = [&] {
      if (root == 0 || !pw::is_visible(root)) {
        script.then(when_shown);
        return;
      }
      act(root);
    };
    script.then(when_shown);
    // Blocks in the menu's loop until the menu closes. When x and y are omitted the menu opens at
    // the mouse.
    menu.popup(window, x, y);
  }

  // Client point of an item's centre in its menu window.
  static pw::point item_centre(pw::handle menu_window, int position) {
    // Positions count from 1 in control order; a position past the last control yields (0, 0).
    int i = 0;
    for (dui::Ex_Control* c : dui_test::controls_of(menu_window)) {
      if (++i == position) return {c->left() + c->width() / 2, c->top() + c->height() / 2};
    }
    return {};
  }

  struct Command {
    int id;
    dui::LParam control;
    bool operator==(const Command&) const = default;
  };
  dui::Ex_PopupMenu edit_menu;
  std::unique_ptr<dui_test::ProbeControl> target;
  std::vector<Command> commands;
  pw::handle root = 0;
};

TEST_F(PopupMenuTest, EditMenuOpensAtTheMouseSizedByItsCaptions) {
  const pw::point cursor = mouse_at(50, 60);
  gfx::Bitmap surface(1, 1);
  gfx::Graphics g(surface);
  float widest = 0;
  for (const dui::EditMenuItem& item : dui::edit_menu_items()) {
    // Each caption is measured without wrapping in the default font; the menu is expected to be
    // the widest of them plus 50.
    widest = std::max(widest, g.measure_string(item.text, dui::default_font(), {}, {gfx::format_no_wrap}).bounds.width);
  }
  pw::rect shown;
  open(edit_menu, [&](pw::handle menu) {
    shown = pw::window_rect(menu);
    EXPECT_EQ(dui_test::controls_of(menu).size(), 5u);
    // Opening the menu moved the owner's focus to the control under the mouse.
    EXPECT_EQ(target->host()->focus(), target.get());  // the control under the mouse
    pt::key_down(menu, pw::VK_ESCAPE);
  });
  EXPECT_EQ(shown.left, cursor.x);
  EXPECT_EQ(shown.top, cursor.y);
  // The five edit items make a menu 107 pixels tall.
  EXPECT_EQ(shown.height(), 107);
  EXPECT_EQ(shown.width(), int(std::ceil(widest)) + 50);
  EXPECT_FALSE(pw::exists(root));
  EXPECT_TRUE(commands.empty());
}

TEST_F(PopupMenuTest, FixedWidthBelowFiftyOpensFiftyWideAtTheGivenPoint) {
  edit_menu.set_width(30);
  pw::rect shown;
  open(
      edit_menu,
      [&](pw::handle menu) {
        shown = pw::window_rect(menu);
        pw::post(menu, pw::WM_CLOSE);
      },
      50, 60);
  // A width of 30 is raised to 50: x 50 to 100, and 60 to 167 for the 107-pixel height.
  EXPECT_EQ(shown, (pw::rect{50, 60, 100, 167}));
}

TEST_F(PopupMenuTest, NearTheWorkAreaEdgesTheMenuOpensLeftAndUp) {
  pt::set_work_area(pw::rect{0, 0, 400, 300});
  edit_menu.set_width(100);
  struct Case {
    int x, y;
    bool left, up;
  };
  // The second case starts near the right edge of a 400-wide area and the third near the bottom of
  // a 300-high one. A menu 100 wide and 107 tall would cross them, so it opens left or up.
  for (Case c : {Case{20, 20, false, false}, Case{338, 20, true, false}, Case{20, 240, false, true}}) {
    const pw::point cursor = mouse_at(c.x, c.y);
    pw::rect shown;
    open(edit_menu, [&](pw::handle menu) {
      shown = pw::window_rect(menu);
      pw::post(menu, pw::WM_CLOSE);
    });
    EXPECT_EQ(shown.left, c.left ? cursor.x - 100 : cursor.x) << c.x << "," << c.y;
    // Opening up puts the top at cursor.y - 107 + 5, i.e. 5 pixels lower than the full menu height
    // above the cursor.
    EXPECT_EQ(shown.top, c.up ? cursor.y - 107 + 5 : cursor.y) << c.x << "," << c.y;
  }
}

TEST_F(PopupMenuTest, CopyIsSentToTheOwnerWithTheControlUnderTheMouse) {
  struct Case {
    const char* how;
    std::function<void(pw::handle)> choose;
  };
  const Case cases[] = {
      {"click", [](pw::handle menu) { pt::click(menu, item_centre(menu, 2)); }},
      {"mnemonic", [](pw::handle menu) { pt::key_down(menu, 'C'); }},
  };
  for (const Case& c : cases) {
    commands.clear();
    mouse_at(60, 60);
    open(edit_menu, c.choose);
    // Both ways send command 67 once, with the probe under the mouse as the control.
    EXPECT_EQ(commands, (std::vector<Command>{{67, dui_test::ref(target.get())}})) << c.how;
    EXPECT_FALSE(pw::exists(root)) << c.how;
  }
}

TEST_F(PopupMenuTest, DisabledItemDoesNotHighlightOrChoose) {
  // Disables the item at position 2, the same position the hover and click below aim at.
  edit_menu.item_state(2, dui::menu_item_state::disabled);
  mouse_at(60, 60);
  open(edit_menu, [&](pw::handle menu) {
    const pw::point p = item_centre(menu, 2);
    pt::mouse_move(menu, p);
    // Hovering a disabled item leaves no hot control.
    EXPECT_EQ(dui::host_of(menu)->hot(), nullptr);
    pt::click(menu, p);
    pt::key_down(menu, 'C');
    // Neither the click nor the mnemonic closed the menu or chose the item.
    EXPECT_TRUE(pw::is_visible(menu));
    pt::key_down(menu, pw::VK_ESCAPE);
  });
  EXPECT_TRUE(commands.empty());
}

TEST_F(PopupMenuTest, ActivatingAWindowOutsideTheChainClosesIt) {
  mouse_at(60, 60);
  // Activating the owner, a window outside the menu chain, ends the loop without a command.
  open(edit_menu, [this](pw::handle) { pw::set_active(window); });
  EXPECT_FALSE(pw::exists(root));
  EXPECT_TRUE(commands.empty());
}

TEST_F(PopupMenuTest, RoutineItemsAreCalledAndInvalidPositionsChangeNothing) {
  dui::Ex_PopupMenu menu;
  int called = 0;
  dui::MenuItemOptions run;
  run.routine = [&] { ++called; };
  menu.add_item("运行(&R)", run);
  menu.add_item("无动作");  // a routine item without routine does nothing
  // Only two items exist, so removing position 3 fails.
  EXPECT_FALSE(menu.remove_item(3));
  // Position 0 is out of range, so the query reports 0.
  EXPECT_EQ(menu.item_state(0, 4), 0);
  EXPECT_EQ(menu.item_text(9), "");
  // Item positions count from 1: position 1 is the first item added.
  EXPECT_EQ(menu.item_text(1), "运行(&R)");
  mouse_at(60, 60);
  // Clicking the routine-less item still closes the menu, or the second open would not run;
  // `called` only counts the 'R' mnemonic.
  open(menu, [](pw::handle m) { pt::click(m, item_centre(m, 2)); });
  open(menu, [](pw::handle m) { pt::key_down(m, 'R'); });
  EXPECT_EQ(called, 1);
  // Routine items run their routine instead of posting WM_COMMAND to the owner.
  EXPECT_TRUE(commands.empty());
}

// A menu whose second item opens `sub` (two items).
void fill_with_submenu(dui::Ex_PopupMenu& menu, dui::Ex_PopupMenu& sub) {
  sub.add_item("资源链接");
  dui::MenuItemOptions checked;
  checked.state = dui::menu_item_state::checked;
  sub.add_item("资源标题", checked);
  dui::MenuItemOptions opens;
  opens.type = dui::menu_item_type::submenu;
  opens.submenu = &sub;
  menu.add_item("打开(&O)");
  // The second item opens `sub`, the third is a separator, and the fourth is a plain item.
  menu.add_item("复制到剪贴板", opens);
  dui::MenuItemOptions separator;
  separator.type = dui::menu_item_type::separator;
  menu.add_item("", separator);
  menu.add_item("属性");
}

TEST_F(PopupMenuTest, SubMenuOpensAfterHalfASecondBesideItsItem) {
  pt::use_manual_clock(true);
  dui::Ex_PopupMenu sub, menu;
  fill_with_submenu(menu, sub);
  pw::handle sub_window = 0;
  sub.set_on_open([&](pw::handle w, int is_root) {
    EXPECT_EQ(is_root, 0);
    sub_window = w;
  });
  // Each frame of the sub-menu's wipe-in: the opacity shown near its left and right edges.
  struct Frame {
    int effect;
    int left_alpha, right_alpha;
  };
  std::vector<Frame> wipe;
  dui::set_animation_observer([&](const dui::AnimationFrame& f) {
    // Frames are recorded only once the sub-menu's window is known, and only while it opens.
    if (sub_window == 0 || f.closing) return;
    const auto shown = pt::presented_pixels(sub_window);
    const int y = shown.height / 2;
    // Each frame keeps the alpha 20 pixels in from each side on the middle row; a wipe from the
    // left shows up as left alpha ahead of right alpha.
    wipe.push_back({f.effect, int(shown.at(20, y) >> 24), int(shown.at(shown.width - 20, y) >> 24)});
  });
  mouse_at(60, 60);
  open(menu, [&](pw::handle menu_window) {
    pt::mouse_move(menu_window, item_centre(menu_window, 2));
    // One millisecond short of half a second the sub-menu is still closed; the advance_clock(1)
    // below opens it.
    pt::advance_clock(499);
    EXPECT_EQ(sub_window, 0u);
    // The sub-menu runs its own loop from here; the steps below run inside it.
    Script inside;
    std::function<void()> check_sub = [&] {
      dui::Ex_Window* sub_host = sub_window != 0 ? dui::host_of(sub_window) : nullptr;
      // The check waits until the sub host is no longer busy (the wipe has ended) and the sub-menu
      // is the active window.
      if (sub_host == nullptr || sub_host->busy() != 0 || pw::get_active() != sub_window) {
        inside.then(check_sub);
        return;
      }
      const pw::rect parent = pw::window_rect(menu_window);
      const pw::rect opened = pw::window_rect(sub_window);
      // The sub-menu overlaps its parent's right edge by 10 pixels, and its top is the parent's
      // top + 30 - 7.
      EXPECT_EQ(opened.left, parent.right - 10);
      EXPECT_EQ(opened.top, parent.top + 30 - 7);
      // The parent menu stores the open sub-menu's handle in this window property.
      EXPECT_EQ(pw::get_property(menu_window, "Ex_DirectUI_Sub"), static_cast<pw::lparam>(sub_window));
      // Opening to the right, it wiped in from its left edge over ten frames...
      ASSERT_EQ(wipe.size(), 10u);
      EXPECT_EQ(wipe[0].effect, dui::window_effect::wipe_from_left);
      EXPECT_EQ(wipe[0].left_alpha, 0);
      EXPECT_GT(wipe[5].left_alpha, 100);
      for (std::size_t i = 1; i < wipe.size(); ++i) EXPECT_LT(wipe[i].right_alpha, wipe[i].left_alpha) << i;
      // ...and ends showing everything it composed.
      pw::pump();
      const auto shown = pt::presented_pixels(sub_window);
      const gfx::PixelView composed = sub_host->buffer().pixels();
      ASSERT_EQ(shown.width, composed.width);
      int differing = 0, opaque = 0;
      for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
          // Every presented pixel must match the host's composed buffer, and more than half must
          // be at least 200 opaque.
          differing += shown.at(x, y) != composed.row(y)[x];
          opaque += (shown.at(x, y) >> 24) >= 200;
        }
      }
      EXPECT_EQ(differing, 0);
      EXPECT_GT(opaque, shown.width * shown.height / 2);  // the white body, not a blank window
      save_menu_screenshot(menu_window, sub_window);
      pt::key_down(sub_window, pw::VK_ESCAPE);
    };
    inside.then(check_sub);
    // The sub-menu opens here and runs its own loop, so this call returns only after check_sub has
    // closed it with Esc.
    pt::advance_clock(1);
    EXPECT_NE(sub_window, 0u);
    EXPECT_FALSE(pw::exists(sub_window));
    EXPECT_TRUE(pw::exists(menu_window));
    pw::post(menu_window, pw::WM_CLOSE);
  });
  EXPECT_FALSE(pw::exists(root));
}

TEST_F(PopupMenuTest, EscWhileTheSubMenuWipesInClosesOnlyTheSubMenu) {
  pt::use_manual_clock(true);
  dui::Ex_PopupMenu sub, menu;
  fill_with_submenu(menu, sub);
  pw::handle sub_window = 0;
  sub.set_on_open([&](pw::handle w, int) { sub_window = w; });
  int frames = 0;
  dui::set_animation_observer([&](const dui::AnimationFrame& f) {
    if (f.closing) return;
    // Esc is pressed from inside the animation observer on the third opening frame, while the wipe
    // is still running.
    if (++frames == 3) pt::key_down(sub_window, pw::VK_ESCAPE);
  });
  mouse_at(60, 60);
  open(menu, [&](pw::handle menu_window) {
    pt::mouse_move(menu_window, item_centre(menu_window, 2));
    pt::advance_clock(500);  // opens the sub-menu, which returns once Esc has closed it
    // Still three frames after the call returns: the wipe stopped at Esc and drew no more.
    EXPECT_EQ(frames, 3);
    EXPECT_NE(sub_window, 0u);
    EXPECT_FALSE(pw::exists(sub_window));
    EXPECT_TRUE(pw::exists(menu_window));
    pw::post(menu_window, pw::WM_CLOSE);
  });
  EXPECT_FALSE(pw::exists(root));
}

}  // namespace
