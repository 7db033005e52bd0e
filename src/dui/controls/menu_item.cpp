/*
 * Ex_MenuItem draws and drives one item of a pop-up menu window. create stores the record,
 * decoding its picture once, and a one-line text format; on_event then routes paint, hover, timer
 * and click events. Hovering paints the highlight and starts a timer whose expiry calls
 * open_or_close_submenu. A click either opens a sub-menu or hides the menu, posts it WM_CLOSE and
 * runs the command. The items of one window share a MenuWindowState whose focus marks the item
 * owning the open or pending sub-menu, and the window's sub and act properties record which
 * sub-menu window is open and for which item.
 */
#include "dui/controls/menu_item.h"

#include "dui/controls/popup_menu.h"
#include "dui/core/framework.h"
#include "dui/core/host_window.h"
#include "dui/core/image.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>

namespace dui {

namespace pw = platform::window;
namespace gfx = platform::gfx;

namespace {

constexpr Argb separator_colour = gfx::argb(254, 183, 196, 204);
// Leaves room on the left for the 20 x 20 picture cell at x 2.
constexpr float caption_left = 30;
// Taken from the caption's right edge on sub-menu items so the text stops short of the arrow drawn
// 5 px from the edge.
constexpr float submenu_arrow_room = 12;

// The colour with its red, green and blue scaled, alpha kept.
Argb scaled(Argb colour, float factor) {
  // Each channel is multiplied, clamped to 0..255 and truncated, so 198 * 0.82 = 162.36 gives 162,
  // and a factor above 1 saturates at 255.
  auto part = [&](std::uint8_t v) { return static_cast<std::uint8_t>(std::clamp(float(v) * factor, 0.0f, 255.0f)); };
  return gfx::argb(gfx::alpha_of(colour), part(gfx::red_of(colour)), part(gfx::green_of(colour)),
                   part(gfx::blue_of(colour)));
}

// The built-in check mark: a rounded tick in a 20 x 20 cell.
void draw_check_mark(Graphics& graphics) {
  // Coordinates are cell-local: paint_picture translates to the cell origin and clips to it before
  // calling this.
  Path tick;
  tick.add_line({6.5f, 10.5f}, {9.5f, 14});
  tick.add_line({9.5f, 14}, {15, 6.5f});
  graphics.draw_path(Pen{gfx::argb(230, 40, 110, 170), 2.2f}, tick);
}

// Gives 0 for a null control instead of dereferencing it.
WindowHandle window_of(const Ex_Control* control) { return control != nullptr ? control->get_window() : 0; }

}  // namespace

Ex_MenuItem::~Ex_MenuItem() { destroy(); }

Ex_Control* Ex_MenuItem::create(ControlParent parent, int left, int top, int width, int height,
                                const MenuItemRecord& record, MenuWindowState* menu_state, std::optional<int> visible) {
  // The record is stored before init_control, so any event delivered during creation already sees
  // its text and options.
  set_record(record);
  menu_state_ = menu_state;
  format_ = StringFormat{};
  format_.flags = gfx::format_no_wrap;
  format_.alignment = gfx::Alignment::near;
  format_.trimming = gfx::Trimming::ellipsis_character;
  // With the prefix shown, an "&" in the caption underlines the next character instead of being
  // drawn.
  format_.hotkey_prefix = gfx::HotkeyPrefix::show;
  // visible defaults to 1 when the caller gives none.
  return init_control(parent, RectF{float(left), float(top), float(width), float(height)}, kind::menu_item,
                      visible.value_or(1));
}

// Getter and setter in one: with a record it replaces the current one and repaints; either way it
// returns a copy of the record now held.
MenuItemRecord Ex_MenuItem::item(std::optional<MenuItemRecord> record) {
  if (record) {
    set_record(std::move(*record));
    repaint();
  }
  return record_;
}

void Ex_MenuItem::set_record(MenuItemRecord record) {
  record_ = std::move(record);
  // Decoding here means paint_picture only has to test and draw picture_.
  picture_ = load_image(record_.options.image);
}

// ---- Events ----

int Ex_MenuItem::on_event(int code, WParam, LParam) {
  switch (code) {
    case event::create:
      register_mnemonic(from_utf16(record_.text));
      paint(false);
      break;
    case event::destroy:
      // Clearing the record drops the picture and the routine; the shared focus is cleared if it
      // points here, so siblings never fire events at this item.
      set_record(MenuItemRecord{});
      if (menu_state_ != nullptr && menu_state_->focus == this) menu_state_->focus = nullptr;
      break;
    // The hover look follows whether the host's hot control is this item.
    case event::paint: paint(host() != nullptr && host()->hot() == this); break;
    case event::mouse_enter: on_mouse_enter(); break;
    case event::mouse_leave: paint(false); break;
    case event::timer:
      // Killed first so the hover delay acts once per arming; the call is the hover path, not the
      // click path.
      pw::kill_timer(get_window(), class_timer_id());
      open_or_close_submenu(false);
      break;
    case event::click: on_click(); break;
    default: break;
  }
  // Every event returns -1.
  return -1;
}

void Ex_MenuItem::on_mouse_enter() {
  // Moving onto another item: the item holding the focus is sent a synthetic mouse_leave so it
  // repaints unhovered, with the focus cleared before the event is fired.
  if (menu_state_ != nullptr && menu_state_->focus != nullptr && menu_state_->focus != this) {
    Ex_Control* previous = menu_state_->focus;
    menu_state_->focus = nullptr;
    fire_event(previous, event::mouse_leave, 0, 0);
  }
  paint(true);
  // Command items arm the timer too: on expiry open_or_close_submenu closes a sibling's open
  // sub-menu, or does nothing.
  if (record_.options.type != menu_item_type::separator) {
    pw::set_timer(get_window(), class_timer_id(), Ex_PopupMenu::hover_open_ms);
  }
}

void Ex_MenuItem::on_click() {
  const MenuItemOptions& o = record_.options;
  if (o.type == menu_item_type::submenu) {
    open_or_close_submenu(true);
    return;
  }
  // Separators do nothing when clicked.
  if (o.type != menu_item_type::command) return;
  const WindowHandle window = get_window();
  // The menu is hidden at once; the root window is read from the host property, and the control
  // under the mouse, read from the root's event property, becomes the WM_COMMAND lParam.
  pw::show(window, pw::SW_HIDE);
  const auto root = static_cast<WindowHandle>(pw::get_property(window, window_property::host));
  const WindowHandle owner = pw::owner(root);
  const LParam control_under_mouse = pw::get_property(root, window_property::event);
  // The owner is brought to the foreground before the command runs.
  if (owner != 0) pw::set_foreground(owner);
  pw::post(root, pw::WM_CLOSE, 0, 0);
  // Copies: the menu may be gone once the command has run.
  const int send_command = o.send_command;
  const int command = o.command;
  const std::function<void()> routine = o.routine;
  // A nonzero send_command sends WM_COMMAND synchronously with command as wParam, and nothing when
  // there is no owner; otherwise the routine runs if one is set.
  if (send_command != 0) {
    if (owner != 0) pw::send(owner, pw::WM_COMMAND, static_cast<WParam>(command), control_under_mouse);
  } else if (routine) {
    routine();
  }
}

// ---- Sub-menus ----

bool Ex_MenuItem::submenu_is_open() const {
  // True only when the sub property names an existing window and act points at this item, so
  // another item's open sub-menu gives false.
  const WindowHandle window = get_window();
  if (window == 0) return false;
  const auto sub = static_cast<WindowHandle>(pw::get_property(window, window_property::sub));
  return sub != 0 && pw::exists(sub) &&
         pw::get_property(window, window_property::act) == reinterpret_cast<LParam>(this);
}

Ex_Control* Ex_MenuItem::item_under_cursor() const {
  if (host() == nullptr) return nullptr;
  // The cursor is taken in this window's client coordinates, and hit-testing starts from the
  // host's last control.
  const pw::point p = pw::screen_to_client(get_window(), pw::cursor_position());
  return hit_test(host()->last_control(), p.x, p.y);
}

void Ex_MenuItem::close_open_submenu(WindowHandle submenu_window) {
  const WindowHandle window = get_window();
  // The menu window regains the foreground, the sub property goes, and the sub-menu is closed by a
  // posted message, so it closes later.
  pw::set_foreground(window);
  pw::remove_property(window, window_property::sub);
  pw::post(submenu_window, pw::WM_CLOSE, 0, 0);
}

void Ex_MenuItem::open_or_close_submenu(bool immediate) {
  const WindowHandle window = get_window();
  if (window == 0 || host() == nullptr) return;
  // First case: some item's sub-menu is already open in this window.
  const auto sub = static_cast<WindowHandle>(pw::get_property(window, window_property::sub));
  if (sub != 0 && pw::exists(sub)) {
    auto* active = reinterpret_cast<Ex_Control*>(pw::get_property(window, window_property::act));
    if (pw::window_from_point(pw::cursor_position()) == sub) {
      // The mouse went over to the open sub-menu: it stays, its item keeps the focus.
      if (menu_state_ != nullptr) menu_state_->focus = active;
      fire_event(active, event::mouse_leave, 0, 0);
      return;
    }
    // The cursor is still over the item owning the open sub-menu, so the sub-menu stays.
    if (item_under_cursor() == active) return;
    close_open_submenu(sub);
    if (immediate) {
      open_or_close_submenu(true);
    } else {
      pw::set_timer(window, class_timer_id(), Ex_PopupMenu::hover_retry_ms);
    }
    return;
  }
  if (record_.options.type != menu_item_type::submenu || record_.options.submenu == nullptr) return;
  // On the hover path the sub-menu opens only if the mouse stayed on this item for the whole
  // delay.
  if (!immediate && host()->hot() != this) return;
  if (menu_state_ != nullptr) menu_state_->focus = this;
  // act names this item as the owner, so submenu_is_open and later calls attribute the sub-menu to
  // it.
  pw::set_property(window, window_property::act, reinterpret_cast<LParam>(this));
  paint(false);
  // This blocks until the sub-menu's own loop ends.
  record_.options.submenu->open_submenu(window);
  // Back from the sub-menu's loop: it is closed.
  if (is_live() && window_of(this) != 0 && !submenu_is_open()) paint(host() != nullptr && host()->hot() == this);
}

// ---- Painting ----

void Ex_MenuItem::paint_caption(Graphics& graphics, const RectF& area, Argb colour) {
  const Font& font = default_font();
  const float font_height = font.height();
  float right = area.width;
  if (record_.options.type == menu_item_type::submenu) right -= submenu_arrow_room;
  // The caption is centred vertically, truncated and moved down 1 px: height 22 and a 15 px font
  // give trunc(3.5 + 1) = 4.
  const RectF rect{caption_left, std::trunc((area.height - font_height) / 2 + 1), right - caption_left, font_height};
  const MenuItemOptions& o = record_.options;
  // An effect colour of 0 is passed as no colour.
  draw_text(graphics, rect, record_.text, font, colour, format_, o.text_effect,
            o.effect_colour != 0 ? std::optional<Argb>(o.effect_colour) : std::nullopt);
}

void Ex_MenuItem::paint_picture(Graphics& graphics) {
  const RectF cell{2, 1, 20, 20};
  // A checked item draws the tick instead of its picture, so its image is never shown.
  if (record_.options.state == menu_item_state::checked) {
    set_clip_rect(graphics, cell);
    // Translating makes the tick's coordinates cell-relative; the transform and clip are reset
    // after, so later drawing is not shifted or clipped.
    graphics.translate(cell.x, cell.y);
    draw_check_mark(graphics);
    graphics.reset_transform();
    reset_clip(graphics);
    return;
  }
  if (!picture_) return;
  set_clip_rect(graphics, cell);
  draw_image_part(graphics, picture_, cell);
  reset_clip(graphics);
}

void Ex_MenuItem::paint_arrow(Graphics& graphics, const RectF& area, bool hovered) {
  // A triangle 4 px wide and 7 px tall with its tip 5 px from the right: width 150 and height 22
  // give points (141, 7.5), (145, 11) and (141, 14.5).
  const float tip = area.width - 5;
  const float middle = area.height / 2;
  // Near-opaque white on the highlight, translucent black otherwise; the outline is the fill
  // darkened to 0.8 with alpha kept.
  const Argb fill = hovered ? to_argb(0xFFFFFF, 230) : to_argb(0x000000, 120);
  Path arrow;
  arrow.add_polygon({{tip - 4, middle - 3.5f}, {tip, middle}, {tip - 4, middle + 3.5f}});
  graphics.fill_path(solid_brush(fill), arrow);
  graphics.draw_path(make_pen(scaled(fill, 0.8f)), arrow);
}

void Ex_MenuItem::paint(bool hovered) {
  PaintContext context;
  // When painting cannot start nothing is drawn, and end_paint is not called.
  if (!begin_paint(this, context, std::nullopt, true) || context.graphics == nullptr) return;
  Graphics& g = *context.graphics;
  const RectF area = context.area;
  const MenuItemOptions& o = record_.options;
  if (o.type == menu_item_type::separator) {
    // A separator is a single line at y 1, 3 px short of the right edge, with no hover look.
    draw_line(g, separator_colour, 0, 1, area.width - 3, 1);
    end_paint(this, context);
    return;
  }
  // Disabled items never highlight from hovering, but an item whose sub-menu is open stays
  // highlighted wherever the mouse is.
  hovered = (hovered && disabled() == 0) || submenu_is_open();
  g.set_smoothing(true);
  Argb caption_colour = o.text_colour;
  if (hovered) {
    // The outline box is 1 px smaller than the area so the stroke stays inside the right and
    // bottom edges.
    const RectF box{area.x, area.y, area.width - 1, area.height - 1};
    g.fill_path(solid_brush(o.hover_colour), rounded_path(area, 4));
    draw_rounded(g, box, 4, scaled(o.hover_colour, 0.82f));
    caption_colour = to_argb(0xFFFFFF, 240);
  }
  // Order: background, caption, arrow, then the picture or tick last, on top.
  paint_caption(g, area, caption_colour);
  if (o.type == menu_item_type::submenu) paint_arrow(g, area, hovered);
  paint_picture(g);
  end_paint(this, context);
}

}  // namespace dui
