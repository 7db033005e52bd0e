// Ex_Window: taking a window over, the window procedure, host messages, caption layout,
// size changes, showing and destruction.
#include "dui/core/host_window.h"

#include "dui/core/framework.h"
#include "dui/core/host_tooltip.h"
#include "platform/application.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace dui {

namespace pw = platform::window;

namespace {

// Property key under which a window holds its host: create refuses a window that already has it,
// and on_destroy removes it.
constexpr const char* host_property = window_property::control;

// Process-wide factories for the caption's icon, title and buttons; set_caption_parts replaces
// them, and each host reads them as it takes a window over.
CaptionParts& caption_parts() {
  static CaptionParts parts;
  return parts;
}

// Each coordinate and size is a whole number, so a union of such rectangles covers exactly their
// pixels.
bool whole_pixels(const RectF& r) {
  return r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.width == std::floor(r.width) &&
         r.height == std::floor(r.height);
}

// The rectangle two rectangles of whole pixels cover together, when that is a rectangle: they
// share a side's span and meet or overlap across it, or one holds the other.
std::optional<RectF> joined_bounds(const RectF& a, const RectF& b) {
  if (a.empty() || b.empty() || !whole_pixels(a) || !whole_pixels(b)) return std::nullopt;
  // For example a = (10, 5, 40, 20) and b = (11, 5, 40, 20) share rows and overlap, so the result
  // is (10, 5, 41, 20).
  const bool same_columns = a.x == b.x && a.width == b.width && a.y <= b.bottom() && b.y <= a.bottom();
  const bool same_rows = a.y == b.y && a.height == b.height && a.x <= b.right() && b.x <= a.right();
  const bool a_holds_b = a.x <= b.x && a.y <= b.y && a.right() >= b.right() && a.bottom() >= b.bottom();
  const bool b_holds_a = b.x <= a.x && b.y <= a.y && b.right() >= a.right() && b.bottom() >= a.bottom();
  if (!same_columns && !same_rows && !a_holds_b && !b_holds_a) return std::nullopt;
  const float left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  return RectF{left, top, std::max(a.right(), b.right()) - left, std::max(a.bottom(), b.bottom()) - top};
}

// Close comes first: layout_caption places buttons right to left in this order.
constexpr std::array<int, 7> caption_button_bits = {
    feature::close_button,   feature::maximize_button, feature::minimize_button, feature::extra_button_1,
    feature::extra_button_2, feature::extra_button_3,  feature::extra_button_4};

// Counts the caption button bits set; on_min_max_info uses it for the narrowest width.
int caption_button_count(int features) {
  int count = 0;
  for (int bit : caption_button_bits) {
    if ((features & bit) != 0) ++count;
  }
  return count;
}

}  // namespace

void set_caption_parts(CaptionParts parts) { caption_parts() = std::move(parts); }

Ex_Window::Ex_Window() = default;

Ex_Window::~Ex_Window() {
  // Teardown runs here only when WM_DESTROY has not already run it.
  if (window_ != 0) on_destroy();
}

// ---- Taking the window over ----

bool Ex_Window::create(WindowHandle window, const HostOptions& options) {
  platform::application::expect_ui_thread("Ex_Window::create");
  // Refuses a null or dead window, the window already held, and a second window for a host that
  // holds one.
  if (window == 0 || !pw::exists(window) || window == window_ || window_ != 0) return false;
  if (pw::get_property(window, host_property) != 0) return false;  // another host holds it

  window_alpha_ = options.window_alpha.value_or(-1);
  image_placement_ = options.image_placement.value_or(0);
  corner_radius_ = options.corner_radius.value_or(7);
  // Read before apply_styles strips WS_THICKFRAME, so the window's own sizing frame decides the
  // default; the frame is put back at the end when resizable_ is set.
  resizable_ = options.resizable.value_or((pw::get_style(window, pw::GWL_STYLE) & pw::WS_THICKFRAME) != 0 ? 1 : 0);
  drag_anywhere_ = options.drag_anywhere.value_or(1);
  image_frame_ = options.image_frame.value_or(1);
  nine_grid_ = options.nine_grid;
  if (options.background_source) background_source_ = *options.background_source;
  // Blur only applies to a layered host (alpha other than -1); otherwise its default is 1 only on
  // OS major version 6.
  blur_behind_ = window_alpha_ == -1 ? 0 : options.blur_behind.value_or(os_major_version() == 6 ? 1 : 0);

  // Set before apply_styles, which works on window_.
  window_ = window;
  apply_styles(options);
  pw::set_property(window_, host_property, reinterpret_cast<std::intptr_t>(this));
  default_cursor_ = dui::default_cursor() != 0 ? dui::default_cursor() : pw::load_cursor(pw::IDC_ARROW);

  const pw::rect area = pw::window_rect(window_);
  // Sizes come from the whole window rectangle, which on_size compares against later.
  width_ = area.width();
  height_ = area.height();
  make_surfaces();
  redraw_queue_.attach(this);
  ensure_scratch(width_, height_);
  if (window_alpha_ != -1) {
    pw::set_style(window_, pw::GWL_EXSTYLE, pw::get_style(window_, pw::GWL_EXSTYLE) | pw::WS_EX_LAYERED);
  }
  // The old procedure is kept for default_processing and put back in on_destroy.
  old_window_proc_ = pw::set_procedure(window_, [this](WindowHandle, unsigned message, WParam wparam, LParam lparam) {
    return window_proc(message, wparam, lparam);
  });

  create_caption_parts();
  // no_present builds the background without putting it on screen; a layered host is then
  // presented once by update_layered.
  set_background(options.skin_image, options.background_colour, background_mode::no_present, true);
  if (window_alpha_ != -1) update_layered();
  tooltip_ = std::make_unique<HostTooltip>(window_);
  if (resizable_ != 0) {
    pw::set_style(window_, pw::GWL_STYLE, pw::get_style(window_, pw::GWL_STYLE) | pw::WS_THICKFRAME);
  }
  return true;
}

void Ex_Window::apply_styles(const HostOptions& options) {
  std::uint32_t style = pw::get_style(window_, pw::GWL_STYLE);
  int features = options.features.value_or(feature::from_styles);
  // An unset feature set means from_styles; an explicit 0 leaves the caption empty and adds no
  // system menu. From styles, icon, title and close are always added, and maximise and minimise
  // follow the window's boxes.
  if (!options.features || *options.features != 0) {
    style |= pw::WS_SYSMENU;
    if ((features & feature::from_styles) != 0) {
      features |= feature::icon | feature::title | feature::close_button;
      if ((style & pw::WS_MAXIMIZEBOX) != 0) features |= feature::maximize_button;
      if ((style & pw::WS_MINIMIZEBOX) != 0) features |= feature::minimize_button;
    }
  }
  // from_styles is only a request and is dropped; shadow is always added.
  features_ = (features & ~feature::from_styles) | feature::shadow;
  style |= pw::WS_POPUP;
  style &= ~(pw::WS_THICKFRAME | pw::WS_DLGFRAME | pw::WS_BORDER);
  // A box with no caption button is taken out of the style too.
  if ((features_ & feature::minimize_button) == 0) style &= ~pw::WS_MINIMIZEBOX;
  if ((features_ & feature::maximize_button) == 0) style &= ~pw::WS_MAXIMIZEBOX;
  pw::set_style(window_, pw::GWL_STYLE, style);
}

void Ex_Window::create_caption_parts() {
  const CaptionParts& parts = caption_parts();
  // busy_ makes on_control_moved defer recomposition while the parts are being built.
  busy_ = 1;
  if ((features_ & feature::icon) != 0 && parts.make_icon) icon_picture_ = parts.make_icon(*this);
  if ((features_ & feature::title) != 0 && parts.make_title)
    title_label_ = parts.make_title(*this, pw::get_text(window_));
  for (int bit : caption_button_bits) {
    // Factories may be missing or return null; that button is skipped. Kept buttons follow
    // caption_button_bits order.
    if ((features_ & bit) == 0 || !parts.make_button) continue;
    std::unique_ptr<Ex_Control> button = parts.make_button(*this, bit);
    if (!button) continue;
    // Minimising, restoring and closing start no work of the program's.
    button->set_press_while_busy([] { return true; });
    caption_button_refs_.push_back(button.get());
    caption_buttons_.push_back(std::move(button));
  }
  busy_ = 0;
}

// ---- Window procedure ----

LResult Ex_Window::window_proc(unsigned message, WParam wparam, LParam lparam) {
  if (message_hook_) {
    const LResult answer = message_hook_(window_, message, wparam, lparam);
    // -1 from the hook means not handled: processing goes on.
    if (answer != -1) return answer;
  }
  switch (message) {
    case pw::WM_DESTROY: {
      // Copied first because on_destroy clears both; the destruction message still reaches the
      // previous procedure.
      const pw::procedure previous = old_window_proc_;
      const WindowHandle window = window_;
      on_destroy();
      return previous ? pw::call_procedure(previous, window, message, wparam, lparam)
                      : pw::default_procedure(window, message, wparam, lparam);
    }
    case pw::WM_SIZE: on_size(wparam, lparam); break;
    case pw::WM_ACTIVATE: on_activate(wparam, lparam); break;
    case pw::WM_CANCELMODE:
      // A menu or box took the mouse: the press it interrupted ends without a click, or its
      // release would be missing and the next click would only finish it.
      cancel_press(wparam, lparam);
      break;
    case pw::WM_SETTEXT: return on_set_text(message, wparam, lparam);
    case pw::WM_PAINT: paint_window(); break;
    case pw::WM_CLOSE:
      // The window is hidden after the effect; the message then goes on to default processing like
      // the other cases that break.
      play_close_effect();
      pw::show(window_, pw::SW_HIDE);
      break;
    case pw::WM_SETCURSOR:
      // The hot control's cursor wins over the host's default; 1 is returned whatever window the
      // cursor is over.
      if (wparam == window_) {
        const Ex_Control* hot = hot_.get();
        pw::set_cursor(hot != nullptr && hot->cursor_ != 0 ? hot->cursor_ : default_cursor_);
      }
      return 1;
    // Answered without default processing, so nothing non-client is drawn on activation.
    case pw::WM_NCACTIVATE: return 1;
    case pw::WM_GETMINMAXINFO: on_min_max_info(reinterpret_cast<pw::min_max_info*>(lparam)); return 0;
    case pw::WM_STYLECHANGED:
      // Only changes of GWL_STYLE are checked.
      if (static_cast<int>(static_cast<std::intptr_t>(wparam)) == pw::GWL_STYLE) strip_system_frame();
      break;
    case pw::WM_NCCALCSIZE:
      // Nothing is taken off for a frame, so the client area stays the whole window.
      if (wparam == 1) return 1;
      break;
    case pw::WM_KEYDOWN: on_keydown(message, wparam, lparam); break;
    case pw::WM_MOUSEWHEEL:
      // What lies under the pointer scrolls away: a tip about it would be stale.
      if (tooltip_) tooltip_->relay(message, lparam);
      [[fallthrough]];
    case pw::WM_KEYUP:
    case pw::WM_CHAR:
    case pw::WM_SYSKEYDOWN:
    case pw::WM_SYSKEYUP:
    case pw::WM_IME_COMPOSITION:
    // The wheel falls through to here and, like the keys, goes to the focused control.
    case pw::WM_COMMAND: fire_event(focus_.get(), static_cast<int>(message), wparam, lparam); break;
    case pw::WM_SYSCHAR:
      if (on_syschar(message, wparam, lparam)) return 0;
      break;
    case pw::WM_TIMER: {
      // The timer id is a control's address; it is fired only while that control is registered, so
      // the ids of other timers on this window are dropped here.
      auto* control = reinterpret_cast<Ex_Control*>(wparam);
      if (owns_control(control)) fire_event(control, event::timer, wparam, lparam);
      break;
    }
    case pw::WM_MOUSEMOVE:
      // Leave tracking is asked for once; on_mouse_leave_window clears the flag so the next move
      // asks again.
      if ((tracking_mouse_ & 1) == 0) tracking_mouse_ = pw::track_mouse_leave(window_) ? 1 : 0;
      if (tooltip_) tooltip_->relay(message, lparam);
      on_mouse(message, wparam, lparam);
      break;
    case pw::WM_LBUTTONDOWN:
    case pw::WM_LBUTTONUP:
    case pw::WM_RBUTTONDOWN:
    case pw::WM_RBUTTONUP:
      if (tooltip_) tooltip_->relay(message, lparam);
      on_mouse(message, wparam, lparam);
      break;
    // A double click is turned into a second press marked with double_click_mark, handled at once
    // by send.
    case pw::WM_LBUTTONDBLCLK: pw::send(window_, pw::WM_LBUTTONDOWN, event::double_click_mark, lparam); return 0;
    case pw::WM_MOUSELEAVE: on_mouse_leave_window(); break;
    case pw::WM_PRESS_WHILE_BUSY: return press_starts_no_work(lparam) ? 1 : 0;
    default:
      // Host messages the switch does not finish on return fall through to default processing.
      if (message >= host_message::set_focus && message <= host_message::tree_change) {
        bool handled = false;
        const LResult answer = handle_host_message(message, wparam, lparam, handled);
        if (handled) return answer;
      }
      break;
  }
  return default_processing(message, wparam, lparam);
}

// The title label follows the window's text.
LResult Ex_Window::on_set_text(unsigned message, WParam wparam, LParam lparam) {
  // Default processing runs first so the new text is stored; answer 1 means it was accepted, and
  // only then is the title label updated.
  const LResult answer = default_processing(message, wparam, lparam);
  if ((features_ & feature::title) != 0 && answer == 1 && title_label_ && caption_parts().set_title) {
    caption_parts().set_title(*title_label_, pw::get_text(window_));
  }
  return answer;
}

// The host draws its own frame: a style change that brings the system's back is undone.
void Ex_Window::strip_system_frame() {
  const std::uint32_t style = pw::get_style(window_, pw::GWL_STYLE);
  if ((style & (pw::WS_DLGFRAME | pw::WS_BORDER)) != 0) {
    pw::set_style(window_, pw::GWL_STYLE, style & ~(pw::WS_DLGFRAME | pw::WS_BORDER));
  }
}

LResult Ex_Window::default_processing(unsigned message, WParam wparam, LParam lparam) {
  // After on_destroy, window_ is 0 and every message is answered 0.
  if (window_ == 0) return 0;
  if (old_window_proc_) return pw::call_procedure(old_window_proc_, window_, message, wparam, lparam);
  return pw::default_procedure(window_, message, wparam, lparam);
}

LResult Ex_Window::handle_host_message(unsigned message, WParam wparam, LParam lparam, bool& handled) {
  // handled false sends the message on to default processing after the work here.
  handled = true;
  switch (message) {
    case host_message::set_focus: {
      auto* control = reinterpret_cast<Ex_Control*>(lparam);
      // lparam is used as a control only when the registry holds it.
      if (control != nullptr && owns_control(control)) set_focus(control, false);
      handled = false;
      return 0;
    }
    case host_message::register_mnemonic: {
      auto* control = reinterpret_cast<Ex_Control*>(wparam);
      if (!owns_control(control)) return 0;
      return register_mnemonic(control, static_cast<int>(lparam));
    }
    case host_message::present_layered:
      if (window_alpha_ != -1) update_layered();
      handled = false;
      return 0;
    case host_message::invalidate: {
      // The payload is taken whatever its type, so a payload of the wrong kind is dropped; at_once
      // ends here, other modes go on to default processing.
      std::optional<HostPayload> payload = payloads_.take(lparam);
      const auto* message = payload ? std::get_if<RectMessage>(&*payload) : nullptr;
      if (message == nullptr) return 0;
      const RectF rect = message->rect;
      const int mode = static_cast<int>(wparam);
      invalidate_rect(rect, mode);
      if (mode == redraw_mode::at_once) return 0;
      handled = false;
      return 0;
    }
    case host_message::control_moved: return on_control_moved(reinterpret_cast<Ex_Control*>(wparam), lparam);
    case host_message::deliver_event: {
      std::optional<HostPayload> payload = payloads_.take(lparam);
      const auto* block = payload ? std::get_if<EventBlock>(&*payload) : nullptr;
      if (block == nullptr) return 0;
      // nullptr (nothing delivered) when the control was destroyed meanwhile
      return fire_event(block->control.get(), block->code, block->wparam, block->lparam);
    }
    case host_message::tree_change: {
      std::optional<HostPayload> payload = payloads_.take(lparam);
      const auto* change = payload ? std::get_if<std::function<void()>>(&*payload) : nullptr;
      // An empty function is dropped; a run change answers 1.
      if (change == nullptr || !*change) return 0;
      (*change)();
      return 1;
    }
    default: handled = false; return 0;
  }
}

LResult Ex_Window::on_control_moved(Ex_Control* control, LParam recompose_now) {
  // Returns 1 unless recomposition is deferred; an unregistered pointer is never used.
  if (!owns_control(control)) return 1;
  // The moved event may destroy the control; the weak token shows that before its bounds are read
  // again.
  const std::weak_ptr<void> life = control->life_token();
  fire_event(control, event::moved, 0, 0);
  if (recompose_now != 1 || life.expired()) return 1;
  if (busy_ != 0) {
    // While busy, both old and new bounds are queued in deferred_ for later.
    deferred_.push_back(control->previous_bounds_);
    deferred_.push_back(control->bounds_);
    return 0;
  }
  // A small step (the ticker's one pixel) leaves old and new bounds forming one rectangle: it is
  // composed and presented once, with the same pixels as the two one after the other.
  if (const std::optional<RectF> both = joined_bounds(control->previous_bounds_, control->bounds_)) {
    recompose(*both, true);
    return 1;
  }
  recompose(control->previous_bounds_, true);
  recompose(control->bounds_, true);
  return 1;
}

void Ex_Window::on_activate(WParam wparam, LParam lparam) {
  // Deactivation drops the hot control and ends any held press.
  if (pw::low_word(wparam) == pw::WA_INACTIVE) {
    // The hot control is told that the mouse left, so it is hot no more: the first move after
    // the window comes back enters it again and gives it its hover look back.
    Ex_Control* leaving = hot_.get();
    hot_.reset();
    fire_event(leaving, event::mouse_leave, wparam, lparam);
    cancel_press(wparam, lparam);
  } else if (Ex_Control* pressed = pressed_.get()) {
    // On activation a pressed control gets focus_gained, matching the focus_lost cancel_press
    // sends.
    fire_event(pressed, event::focus_gained, wparam, lparam);
  }
}

void Ex_Window::cancel_press(WParam wparam, LParam lparam) {
  // Nothing to do when no press is held; otherwise capture is released and the state cleared.
  if (button_down_ == 0) return;
  fire_event(pressed_.get(), event::focus_lost, wparam, lparam);
  pw::release_capture();
  button_down_ = 0;
}

void Ex_Window::on_min_max_info(pw::min_max_info* info) const {
  if (info == nullptr) return;
  const pw::rect area = pw::work_area();
  // The maximised window overhangs the work area by 7 pixels on each side: a work area of 1920 by
  // 1040 at 0, 0 gives 1934 by 1054 at -7, -7.
  info->max_size = {area.width() + 14, area.height() + 14};
  info->max_position = {area.left - 7, area.top - 7};
  if (features_ == 0) {
    info->min_track_size = {20 + 1, 20};
    return;
  }
  const int close_extra = (features_ & feature::close_button) != 0 ? 11 : 0;
  // Width leaves room for each button (28), the close margin (11) and the icon area: close,
  // maximise and minimise give 84 + 11 + 35 + 1 = 131 by 38.
  info->min_track_size = {28 * caption_button_count(features_) + close_extra + 35 + 1, 38};
}

// button_down_ while a press is held (host_input.cpp); 2 while its click runs.
constexpr int kPressHeld = 1;

void Ex_Window::on_mouse_leave_window() {
  // The cleared flag lets the next move ask for leave tracking again.
  tracking_mouse_ = 0;
  // The capture of a press stays until the button is released.
  if (button_down_ != kPressHeld && pw::get_capture() == window_) pw::release_capture();
  if (tooltip_) tooltip_->relay(pw::WM_MOUSELEAVE, 0);
  Ex_Control* left = hot_.get();
  if (left == nullptr) return;
  fire_event(left, event::mouse_leave, 0, 0);
  // Read again because the leave event may destroy the control.
  Ex_Control* hot = hot_.get();  // nullptr when the control went with its leave event
  call(on_mouse_leave_, hot, 0, 0, hot != nullptr ? hot->kind() : 0);
  hot_.reset();
}

// ---- Control registry ----

void Ex_Window::register_control(Ex_Control* control) {
  // Only owns_control's registry is changed; linking into the control list is separate.
  platform::application::expect_ui_thread("Ex_Window::register_control");
  registry_.insert(control);
}

bool Ex_Window::owns_control(const Ex_Control* control) const {
  return control != nullptr && registry_.count(control) != 0;
}

void Ex_Window::forget_control(Ex_Control* control) {
  platform::application::expect_ui_thread("Ex_Window::forget_control");
  // Every reference the host keeps to the control is dropped, so none is used after it goes;
  // mnemonics whose control has already gone are removed too.
  registry_.erase(control);
  if (pressed_.refers_to(control)) {
    pressed_.reset();
    if (button_down_ != 0 && pw::get_capture() == window_) pw::release_capture();
    button_down_ = 0;
  }
  if (focus_.refers_to(control)) focus_.reset();
  if (hot_.refers_to(control)) hot_.reset();
  if (keyboard_focus_.refers_to(control)) keyboard_focus_.reset();
  std::erase_if(mnemonics_, [control](const Mnemonic& m) { return !m.control || m.control.refers_to(control); });
  if (tooltip_) tooltip_->forget_owner(control);
}

void Ex_Window::call(const HostCallback& callback, Ex_Control* control, WParam wparam, LParam lparam, int kind) const {
  if (callback) callback(window_, control, wparam, lparam, kind);
}

// ---- Properties ----

int Ex_Window::drag_anywhere(std::optional<int> value) {
  if (value) drag_anywhere_ = *value;
  return drag_anywhere_;
}

int Ex_Window::corner_radius(std::optional<int> value) {
  if (value) corner_radius_ = *value;
  return corner_radius_;
}

void Ex_Window::set_default_cursor(std::uintptr_t cursor, bool is_handle) {
  // With is_handle false the value is a cursor id to load, not a handle.
  default_cursor_ = is_handle ? cursor : pw::load_cursor(static_cast<int>(cursor));
}

std::string Ex_Window::tooltip_text() const { return tooltip_ ? tooltip_->text() : std::string(); }

WindowHandle Ex_Window::tooltip_window() const { return tooltip_ ? tooltip_->window() : 0; }

void Ex_Window::show_tooltip(Ex_Control* control, std::optional<std::string> text) {
  platform::application::expect_ui_thread("Ex_Window::show_tooltip");
  if (!tooltip_) return;
  // The old tool is always removed, so a null control or empty text just clears the tip.
  tooltip_->remove_tool();
  if (control == nullptr) return;
  const std::string tip = text.value_or(control->tooltip_);
  if (tip.empty()) return;
  const RectF& b = control->bounds_;
  // Bounds are truncated to whole pixels: (10.5, 4, 30, 20) gives left 10, top 4, right 40, bottom
  // 24.
  const pw::rect area{static_cast<int>(b.x), static_cast<int>(b.y), static_cast<int>(b.x + b.width),
                      static_cast<int>(b.y + b.height)};
  tooltip_->set_tool(control, area, tip);
}

// ---- Caption ----

void Ex_Window::layout_caption() {
  if (features_ == 0) return;
  // Buttons run leftwards from the right edge, 28 apart: width 400 with close starts at 383,
  // giving 355, 327 and 299. The title then fills from 28 (11 with no icon) to the last button's
  // left edge.
  int x = width_ - 5 - ((features_ & feature::close_button) != 0 ? 12 : 0);
  for (Ex_Control* button : caption_button_refs_) {
    x -= 28;
    button->move(x, 7);
  }
  if ((features_ & feature::title) != 0 && title_label_) {
    const int left = (features_ & feature::icon) != 0 ? 28 : 11;
    title_label_->move(left, 10, x - left, 20, false);
  }
}

void Ex_Window::toggle_maximized() {
  // Restores a maximised window, otherwise maximises it.
  pw::post(window_, pw::WM_SYSCOMMAND, pw::is_maximized(window_) ? pw::SC_RESTORE : pw::SC_MAXIMIZE, 0);
  pw::send(window_, pw::WM_NCLBUTTONDOWN, static_cast<WParam>(pw::HTCAPTION), 0);
}

// ---- Size, show, destruction ----

void Ex_Window::on_size(WParam wparam, LParam) {
  // A minimised window or an unchanged size does no work, so repeated WM_SIZE messages do not
  // rebuild the surfaces.
  if (wparam == pw::SIZE_MINIMIZED || window_ == 0) return;
  const pw::rect area = pw::window_rect(window_);
  if (area.width() == width_ && area.height() == height_) return;
  width_ = area.width();
  height_ = area.height();
  // The resize callback runs before the surfaces are rebuilt for the new size.
  if (on_resize_) on_resize_(window_, width_, height_);
  make_surfaces();
  ensure_scratch(width_, height_);
  set_background(std::nullopt, background_colour_, background_mode::present, false);
}

void Ex_Window::show(int effect, int duration_ms) {
  if (window_ == 0) return;
  // Pending messages are handled before the window shows.
  pw::pump();
  if (effect == window_effect::none) {
    pw::show(window_, pw::SW_SHOWNORMAL);
    return;
  }
  play_show_effect(effect, duration_ms);
  present();
  pw::invalidate(window_);
  pw::update_now(window_);
}

void Ex_Window::on_destroy() {
  if (window_ == 0) return;
  // busy_ stays set during teardown, so control moves are not recomposed.
  busy_ = 1;
  pw::kill_timer(window_, reinterpret_cast<std::uintptr_t>(this));  // a running fade-in
  // The old procedure goes back first, so later messages no longer reach this host.
  if (old_window_proc_) pw::set_procedure(window_, old_window_proc_);
  redraw_queue_.clear();
  while (first_control_ != nullptr) {
    Ex_Control* control = first_control_;
    control->destroy();
    // The link is advanced here only when destroy did not unlink the control itself.
    if (first_control_ == control) first_control_ = control->next_;  // never loop on a stuck link
  }
  clip_region_.reset();
  background_image_.reset();
  tooltip_.reset();
  if (pw::get_capture() == window_) pw::release_capture();
  pressed_.reset();
  focus_.reset();
  hot_.reset();
  keyboard_focus_.reset();
  first_control_ = last_control_ = nullptr;
  features_ = 0;
  buffer_graphics_.reset();
  buffer_ = Bitmap();
  background_ = Bitmap();
  fade_ = Bitmap();
  mnemonics_.clear();
  caption_button_refs_.clear();
  caption_buttons_.clear();
  icon_picture_.reset();
  title_label_.reset();
  pw::remove_property(window_, host_property);
  registry_.clear();
  payloads_.clear();  // messages still pending for this host find nothing
  deferred_.clear();
  old_window_proc_ = nullptr;
  // window_ is cleared last, so the destructor and default_processing see a host that holds no
  // window.
  window_ = 0;
  busy_ = 0;
}

}  // namespace dui
