/*
 * Keeps a menu's items as records. popup and open_submenu measure those records, create a topmost
 * pop-up window placed inside the work area, host it with an Ex_Window and one Ex_MenuItem per
 * record, and run a message loop until that window is gone. Window properties link the chain: host
 * names the root on every menu window, sub marks the parent's open sub-menu, flags marks menu
 * windows so that popup_message_routine passes their messages to menu_window_message, and event
 * holds the owner's control under the mouse. A sub-menu opens from inside its parent's loop, so
 * the loops nest along the chain.
 */
#include "dui/controls/popup_menu.h"

#include "dui/controls/message_box.h"
#include "dui/core/frame_window.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace dui {

namespace pw = platform::window;
namespace gfx = platform::gfx;

namespace {

// 16 is item_top above the first item plus 8 below the last.
constexpr int padding_height = 16;
constexpr int caption_extra_width = 50;
constexpr int submenu_extra_width = 15;
constexpr int item_top = 8;
// Window style bits cleared after the window is hosted.
constexpr std::uint32_t removed_style_bits = 0x000804B0;
constexpr int submenu_wipe_ms = 100;

// Items in the unsized state are left out of the size only; create_item_controls still makes a
// control for them.
bool counts_for_size(const MenuItemRecord& item) { return item.options.state != menu_item_state::unsized; }

}  // namespace

// ---- Items ----

void Ex_PopupMenu::add_item(const std::string& text, const MenuItemOptions& options) {
  // Text is stored as UTF-16, and item_text converts it on each read.
  items_.push_back(MenuItemRecord{to_utf16(text), options});
}

bool Ex_PopupMenu::remove_item(int position) {
  if (!is_valid_position(position)) return false;
  items_.erase(items_.begin() + (position - 1));
  return true;
}

int Ex_PopupMenu::item_state(int position, std::optional<int> value) {
  if (!is_valid_position(position)) return 0;
  MenuItemOptions& o = item_at(position).options;
  if (value) o.state = *value;
  return o.state;
}

std::u16string Ex_PopupMenu::item_text_utf16(int position, std::optional<std::u16string> value) {
  if (!is_valid_position(position)) return {};
  std::u16string& text = item_at(position).text;
  if (value) text = std::move(*value);
  return text;
}

std::string Ex_PopupMenu::item_text(int position, std::optional<std::string> value) {
  if (!is_valid_position(position)) return {};
  std::optional<std::u16string> wide;
  if (value) wide = to_utf16(*value);
  // Goes through the UTF-16 accessor, so setting and reading share one path; the answer is the
  // stored text converted back.
  return from_utf16(item_text_utf16(position, std::move(wide)));
}

std::string Ex_PopupMenu::item_image(int position, std::optional<std::string> value) {
  if (!is_valid_position(position)) return {};
  std::string& image = item_at(position).options.image;
  if (value) image = std::move(*value);
  return image;
}

// ---- Size and place ----

int Ex_PopupMenu::caption_width(const MenuItemRecord& item) const {
  // One 1 x 1 surface, shared by every menu, only provides a Graphics to measure with.
  static Bitmap surface(1, 1);
  static Graphics measuring(surface);
  gfx::StringFormat raw;
  // No wrapping, so a long caption measures as one line; the width is rounded up to whole pixels.
  raw.flags = gfx::format_no_wrap;
  return int(std::ceil(measuring.measure_string(item.text, default_font(), RectF{}, raw).bounds.width));
}

pw::point Ex_PopupMenu::menu_size(bool fixed_width_allowed) const {
  int width = 0;
  int height = padding_height;
  bool has_submenu = false;
  // Each counted command adds height_of_command and widens the menu to its caption plus 50, while
  // separators add only their height. For captions measuring 60 and 83 pixels the width is 133, or
  // 148 when a counted item is a sub-menu.
  for (const MenuItemRecord& item : items_) {
    if (!counts_for_size(item)) continue;
    if (item.options.type == menu_item_type::separator) {
      height += Ex_MenuItem::height_of_separator;
      continue;
    }
    height += Ex_MenuItem::height_of_command;
    width = std::max(width, caption_width(item) + caption_extra_width);
    has_submenu = has_submenu || item.options.type == menu_item_type::submenu;
  }
  // A fixed width replaces the measured one, is raised to at least 50 and skips the sub-menu
  // allowance; open_submenu passes false, so sub-menus always size to their captions.
  if (fixed_width_allowed && width_ != 0) return {std::max(minimum_width, width_), height};
  if (has_submenu) width += submenu_extra_width;
  return {width, height};
}

void Ex_PopupMenu::popup(WindowHandle owner, std::optional<int> x, std::optional<int> y) {
  const pw::point size = menu_size(true);
  Placement where;
  // The menu follows the mouse only when both coordinates are 0 or absent; a single 0 coordinate
  // is used as given.
  if (x.value_or(0) == 0 && y.value_or(0) == 0) {
    const pw::point cursor = pw::cursor_position();
    // At the mouse, the menu flips left when its right edge less 5 pixels would pass the work
    // area, and flips up (keeping 5 pixels of overlap) when its bottom would. With the work area's
    // right edge at 1920, a 120-wide menu at x 1850 reaches 1965, so it opens at 1730.
    const pw::rect area = pw::work_area();
    where.x = cursor.x + size.x - 5 > area.right ? cursor.x - size.x : cursor.x;
    where.y = cursor.y + size.y > area.bottom ? cursor.y - size.y + 5 : cursor.y;
  } else {
    where.x = x.value_or(0);
    where.y = y.value_or(0);
  }
  // A parent_menu of 0 makes this window the root of a new chain.
  open(owner, 0, where, size.x, size.y);
}

void Ex_PopupMenu::open_submenu(WindowHandle parent_menu_window) {
  Ex_Window* parent_host = host_of(parent_menu_window);
  if (parent_host == nullptr) return;
  // The parent's item that opens this menu holds the parent menu's focus.
  auto* opener = reinterpret_cast<Ex_Control*>(pw::get_property(parent_menu_window, window_property::act));
  // Nothing opens when no control holds the parent's focus or that control is no longer live.
  if (opener == nullptr || !opener->is_live()) return;
  const pw::point size = menu_size(false);
  const pw::rect parent = pw::window_rect(parent_menu_window);
  const pw::rect area = pw::work_area();
  const RectF item = opener->bounds();
  // The sub-menu overlaps its parent's right edge by 10 pixels and starts 7 pixels above the
  // opener's top.
  Placement where;
  where.x = parent.right - 10;
  where.y = parent.top + int(item.y) - 7;
  where.close_effect = window_effect::wipe_from_right;
  // Past the work area, it moves to overlap the parent's left side instead and records a leftward
  // close; show_menu_window then wipes it in the other way.
  if (where.x + size.x - 5 > area.right) {
    where.x = parent.left - size.x + 10;
    where.close_effect = window_effect::wipe_from_left;
  }
  // When it would reach below the work area, it is raised so that its bottom sits 7 pixels below
  // the opener's bottom.
  if (where.y + size.y > area.bottom) where.y = parent.top + int(item.y + item.height) - size.y + 7;
  // Owner 0: only a root remembers an owner control, and a sub-menu takes the root from its
  // parent.
  open(0, parent_menu_window, where, size.x, size.y);
}

// ---- The menu window ----

namespace {

// The owner's control under the mouse gets the focus and is remembered for the command.
void remember_owner_control(WindowHandle root, WindowHandle owner) {
  Ex_Window* owner_host = host_of(owner);
  if (owner_host == nullptr) return;
  const pw::point cursor = pw::cursor_position();
  const pw::rect frame = pw::window_rect(owner);
  // The screen cursor minus the owner's window origin gives window coordinates for the hit test.
  Ex_Control* control = hit_test(owner_host->last_control(), cursor.x - frame.left, cursor.y - frame.top);
  // Stored on the root even when null, which replaces any earlier value.
  pw::set_property(root, window_property::event, reinterpret_cast<LParam>(control));
  if (control != nullptr) pw::send(owner, host_message::set_focus, 0, reinterpret_cast<LParam>(control));
}

void link_into_chain(WindowHandle window, WindowHandle owner, WindowHandle parent_menu) {
  pw::set_property(window, window_property::flags, popup_flag::menu);
  if (parent_menu == 0) {
    // A root names itself in host and every sub-menu copies that value, so WM_ACTIVATE can tell
    // chain windows from all others.
    pw::set_property(window, window_property::host, static_cast<LParam>(window));
    if (owner != 0) remember_owner_control(window, owner);
  } else {
    pw::set_property(window, window_property::host, pw::get_property(parent_menu, window_property::host));
    // sub lets close_on_escape recognise this window as the parent's open sub-menu.
    pw::set_property(parent_menu, window_property::sub, static_cast<LParam>(window));
  }
}

WindowHandle create_menu_window(WindowHandle parent, int left, int top, int width, int height) {
  FrameWindowOptions frame;
  frame.left = left;
  frame.top = top;
  frame.width = width;
  frame.height = height;
  frame.style = pw::WS_POPUP;
  frame.ex_style = pw::WS_EX_TOPMOST | pw::WS_EX_TOOLWINDOW;
  // close_on_escape reads the parent menu back from this window with owner().
  return create_frame_window(parent, "Ex_DirectUI_Menu", frame);
}

// A root menu appears at once; a sub-menu wipes in from the side that touches its parent and
// closes towards it.
void show_menu_window(Ex_Window& host, bool is_submenu, int close_effect) {
  if (!is_submenu) {
    host.show(window_effect::none);
    return;
  }
  host.set_close_effect(close_effect);
  const bool opens_right = close_effect == window_effect::wipe_from_right;
  host.show(opens_right ? window_effect::wipe_from_left : window_effect::wipe_from_right, submenu_wipe_ms);
}

}  // namespace

void Ex_PopupMenu::open(WindowHandle owner, WindowHandle parent_menu, const Placement& where, int width, int height) {
  const WindowHandle window =
      create_menu_window(parent_menu != 0 ? parent_menu : owner, where.x, where.y, width, height);
  // Without a window nothing opens, and popup returns at once.
  if (window == 0) return;
  link_into_chain(window, owner, parent_menu);
  std::unique_ptr<Ex_Window> host = host_menu_window(window);
  if (!host) {
    // A window that could not be hosted is destroyed here, since no loop will run for it.
    pw::destroy(window);
    return;
  }
  // One state shared by all item controls of this window; it is declared before them, so it
  // outlives them.
  MenuWindowState state;
  std::vector<std::unique_ptr<Ex_MenuItem>> controls = create_item_controls(window, width, state);
  // on_open_ gets 1 for a root and 0 for a sub-menu, after the items exist and before the window
  // shows.
  if (on_open_) on_open_(window, parent_menu == 0 ? 1 : 0);
  show_menu_window(*host, parent_menu != 0, where.close_effect);
  // The menu must be the active window, because its later deactivation toward a window outside the
  // chain is what closes the chain.
  pw::set_foreground(window);
  // The predicate never ends the loop; it runs until the window is gone or a quit request arrives.
  pw::run_until([] { return false; }, window, 0);
  // The item controls go first, then the window if it still exists, then the host.
  controls.clear();
  if (pw::exists(window)) pw::destroy(window);  // a quit request ended the loop
  host.reset();
}

std::unique_ptr<Ex_Window> Ex_PopupMenu::host_menu_window(WindowHandle window) const {
  auto host = std::make_unique<Ex_Window>();
  host->set_on_background(on_background_ ? on_background_ : BackgroundRoutine(draw_menu_background));
  HostOptions look;
  look.background_colour = 0x00FFFFFF;
  look.features = 0;
  look.window_alpha = 240;
  look.corner_radius = 1;
  look.resizable = 0;
  look.drag_anywhere = 0;
  if (!host->create(window, look)) return nullptr;
  // This hook serves all framework pop-ups, and the flags set by link_into_chain route this window
  // to menu_window_message.
  host->set_message_hook(popup_message_routine);
  pw::set_style(window, pw::GWL_STYLE, pw::get_style(window, pw::GWL_STYLE) & ~removed_style_bits);
  return host;
}

// One control per item, stacked from the top; separators are inset past the picture column.
std::vector<std::unique_ptr<Ex_MenuItem>> Ex_PopupMenu::create_item_controls(WindowHandle window, int width,
                                                                             MenuWindowState& state) const {
  std::vector<std::unique_ptr<Ex_MenuItem>> controls;
  // Items stack from y 8, the top part of padding_height.
  int y = item_top;
  for (const MenuItemRecord& record : items_) {
    auto control = std::make_unique<Ex_MenuItem>();
    if (record.options.type == menu_item_type::separator) {
      // Separators run from x 33, right of the 24-pixel picture column that starts at x 8, to 7
      // pixels from the right edge; commands span from 8 to width - 8.
      control->create(window, 33, y, width - 40, Ex_MenuItem::height_of_separator, record, &state);
      y += Ex_MenuItem::height_of_separator;
    } else {
      control->create(window, 8, y, width - 16, Ex_MenuItem::height_of_command, record, &state);
      y += Ex_MenuItem::height_of_command;
    }
    // A disabled item still gets its control and its place in the stack.
    if (record.options.state == menu_item_state::disabled) control->disabled(1);
    controls.push_back(std::move(control));
  }
  return controls;
}

// ---- Background and messages ----

void draw_menu_background(WindowHandle, Graphics& graphics, int width, int height) {
  // Cleared to 0, so only the panel, the shadow and the column are painted.
  graphics.clear(0);
  graphics.set_smoothing(true);
  RectF box{6, 6, float(width - 12), float(height - 12)};
  graphics.fill_path(solid_brush(to_argb(0xFFFFFF, 234)), gfx::rounded_rect_path(box, 4));
  struct Ring {
    float corner;
    int alpha;
  };
  // Four rings grow outward by 1 pixel per side each, with corner radius 4, 7, 10 and 13 and alpha
  // 125, 35, 15 and 5, so the shadow fades away from the panel.
  for (Ring ring : {Ring{4, 125}, Ring{7, 35}, Ring{10, 15}, Ring{13, 5}}) {
    graphics.draw_path(make_pen(to_argb(0x000000, ring.alpha)), gfx::rounded_rect_path(box, ring.corner));
    adjust_rect(box, -1, -1, 2, 2);
  }
  // The picture column is 24 pixels wide from x 8 and sits 8 pixels in from the top and bottom; it
  // is filled and outlined in one colour.
  const RectF column{8, 8, 24, float(height - 16)};
  const Argb column_colour = gfx::argb(254, 209, 228, 236);
  graphics.fill_path(solid_brush(column_colour), gfx::rounded_rect_path(column, 3));
  graphics.draw_path(make_pen(column_colour), gfx::rounded_rect_path(column, 3));
}

namespace {

// Esc closes the menu it is typed into. A sub-menu hands the activation back to its parent
// first, so that its going does not read as a click outside the chain.
void close_on_escape(WindowHandle window) {
  const auto root = static_cast<WindowHandle>(pw::get_property(window, window_property::host));
  const WindowHandle parent = pw::owner(window);
  // Only a sub-menu that its parent still lists in sub hands the activation back. Activating the
  // parent first means this window's deactivation goes to a chain window, which WM_ACTIVATE does
  // not treat as leaving the chain.
  if (root != window && parent != 0 && pw::get_property(parent, window_property::sub) == static_cast<LParam>(window)) {
    pw::set_foreground(parent);
    pw::remove_property(parent, window_property::sub);
  }
  // Posted, so the window closes after the current message has been handled.
  pw::post(window, pw::WM_CLOSE, 0, 0);
}

}  // namespace

LResult menu_window_message(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
  switch (message) {
    case pw::WM_ACTIVATE: {
      const auto activated = static_cast<WindowHandle>(lparam);
      // Deactivation toward a window with no host property, meaning outside the chain, posts the
      // close to the root named in host.
      if (pw::low_word(wparam) == pw::WA_INACTIVE && pw::get_property(activated, window_property::host) == 0) {
        pw::post(static_cast<WindowHandle>(pw::get_property(window, window_property::host)), pw::WM_CLOSE, 0, 0);
      }
      break;
    }
    case pw::WM_KEYDOWN:
      // A plain key chooses the item with that mnemonic.
      pw::send(window, pw::WM_SYSCHAR, wparam, lparam);
      // Esc is also forwarded as WM_SYSCHAR before it closes the menu.
      if (wparam == static_cast<WParam>(pw::VK_ESCAPE)) close_on_escape(window);
      break;
    case pw::WM_DESTROY:
      // All five chain properties are removed from the window as it is destroyed.
      for (const char* name : {window_property::host, window_property::sub, window_property::act,
                               window_property::event, window_property::flags}) {
        pw::remove_property(window, name);
      }
      break;
    default: break;
  }
  return -1;
}

// ---- The shared edit menu ----

void fill_edit_menu(Ex_PopupMenu& menu, const std::vector<EditMenuItem>& items) {
  for (const EditMenuItem& item : items) {
    MenuItemOptions options;
    // A command of 0 marks a separator, and its text is still stored.
    if (item.command == 0) {
      options.type = menu_item_type::separator;
    } else {
      // send_command 1 makes the chosen item send its command to the owner as WM_COMMAND.
      options.send_command = 1;
      options.command = item.command;
    }
    menu.add_item(item.text, options);
  }
}

FrameworkOptions framework_options_with_edit_menu(Ex_PopupMenu& menu) {
  FrameworkOptions options;
  // The routine captures menu by reference, so the menu must outlive every call the framework
  // makes to it.
  options.fill_edit_menu = [&menu](const std::vector<EditMenuItem>& items) { fill_edit_menu(menu, items); };
  return options;
}

}  // namespace dui
