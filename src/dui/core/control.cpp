// Ex_Control: creation, destruction, properties, the tree and moving.
#include "dui/core/control.h"

#include "dui/core/framework.h"
#include "dui/core/host_window.h"
#include "platform/application.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace dui {

namespace pw = platform::window;

namespace {

// Window 0 never reaches host_of.
Ex_Window* host_registered_on(WindowHandle window) { return window == 0 ? nullptr : host_of(window); }

// True only when the values differ by more than geometry_tolerance.
bool differs(float stored, float value) { return std::fabs(stored - value) > geometry_tolerance; }

// Truncates toward zero: 12.9 gives 12 and -3.7 gives -3.
int truncated(float value) { return static_cast<int>(value); }

// Byte code of the character after the first "&"; 0 without one. A GBK trail byte is never
// "&", so the search needs no character boundaries.
int mnemonic_code(std::string_view caption) {
  // Example: "Save &As" gives 65 ('A'), "Total&" gives 0, and "a&&b" gives 38, the second '&'.
  const std::size_t amp = caption.find('&');
  if (amp == std::string_view::npos || amp + 1 >= caption.size()) return 0;
  return static_cast<unsigned char>(caption[amp + 1]);
}

}  // namespace

// A null control gets an empty weak token, which reads as expired.
ControlRef::ControlRef(Ex_Control* control)
    : control_(control), life_(control != nullptr ? control->life_token() : std::weak_ptr<void>()) {}

Ex_Control::Ex_Control() = default;

// destroy returns at once for a control that was never initialized or is already destroyed.
Ex_Control::~Ex_Control() { destroy(); }

Ex_Control* Ex_Control::init_control(ControlParent parent, const RectF& bounds, int kind, int visible,
                                     const ControlOptions& options) {
  // A second call on a live control changes nothing and answers the control.
  if (handle_ == this) return this;
  Ex_Window* host = nullptr;
  Ex_Control* parent_control = parent.control;
  if (parent_control == nullptr) {
    host = host_registered_on(parent.window);
  } else if (parent_control->is_live() && parent_control->host_ != nullptr &&
             host_registered_on(parent_control->window_) == parent_control->host_) {
    host = parent_control->host_;
  }
  // Neither a host window nor a control of a live host: nothing is created.
  if (host == nullptr) return nullptr;

  handle_ = this;
  // A fresh token for each life, so references taken before an earlier destroy stay expired.
  life_ = std::make_shared<char>(0);
  // Children share their parent's window.
  window_ = parent_control ? parent_control->window_ : parent.window;
  bounds_ = bounds;
  cursor_ = options.cursor_id ? pw::load_cursor(*options.cursor_id) : 0;
  tooltip_.clear();
  parent_ = nullptr;
  alpha_ = 255;
  kind_ = kind;
  visible_ = visible;
  focusable_ = options.focusable.value_or(1);
  disabled_ = 0;
  auto_refresh_ = 1;
  host_ = host;
  prev_ = next_ = nullptr;
  // Registration and linking run as one change on the host window's thread.
  const bool linked = change_tree(*host, [&] {
    host->register_control(this);
    if (parent_control == nullptr) {
      link_last();  // parent_ is null: the host's top-level list
    } else {
      set_parent(parent_control);
    }
  });
  if (!linked) {  // the host's window went while a worker created the control
    clear_fields();
    return nullptr;
  }
  // A thin strip starts with a 1 x 1 bitmap whatever its bounds.
  if (kind == kind::thin_strip) {
    make_surface(1, 1);
  } else {
    make_surface(truncated(bounds.width), truncated(bounds.height));
  }
  animation_interval_ = options.animation_interval.value_or(0);
  animation_frames_ = options.animation_frames.value_or(0);
  animation_effect_ = options.animation_effect.value_or(0);
  frame_ = 0;
  // Both events carry the new bitmap and graphics, or 0 when the surface failed; create comes
  // before the first paint.
  const auto bitmap_ref = reinterpret_cast<WParam>(bitmap_.get());
  const auto graphics_ref = reinterpret_cast<LParam>(graphics_.get());
  send_event(event::create, bitmap_ref, graphics_ref);
  send_event(event::paint, bitmap_ref, graphics_ref);
  return this;
}

void Ex_Control::make_surface(int width, int height) {
  // The graphics is reset before the bitmap because it was made on that bitmap.
  graphics_.reset();
  bitmap_.reset();
  auto bitmap = std::make_unique<Bitmap>(width, height);
  if (bitmap->is_null()) return;  // a failed bitmap leaves the fields empty
  bitmap_ = std::move(bitmap);
  graphics_ = std::make_unique<Graphics>(*bitmap_);
  graphics_->set_smoothing(true);
  graphics_->set_text_hint(platform::gfx::TextHint::antialias_grid_fit);
}

void Ex_Control::destroy() {
  if (handle_ == nullptr || host_ == nullptr) return;
  // Hiding and invalidating first lets the host recompose the area without the control.
  visible_ = 0;
  invalidate();
  // Children go first, depth-first. The next sibling is read before each destroy because unlinking
  // clears the child's next_.
  for (Ex_Control* child = first_child_; child != nullptr;) {
    Ex_Control* following = child->next_;
    child->destroy();
    child = following;
  }
  // Called directly, so only the class's procedure sees destroy, not the bound handlers.
  on_event(event::destroy, 0, 0);
  // Both the transition timer and the class timer are stopped, so no tick arrives for a dead
  // control.
  stop_transition_timer();
  if (window_ != 0) pw::kill_timer(window_, class_timer_id());
  // Leaving the host and unlinking run on the host window's thread.
  change_tree(*host_, [this] {
    leave_host_state();
    unlink();
  });
  events_.clear();
  graphics_.reset();
  bitmap_.reset();
  previous_image_.reset();
  // clear_fields comes last because the earlier steps still need host_, window_ and the links.
  clear_fields();
}

void Ex_Control::leave_host_state() {
  if (host_ != nullptr) host_->forget_control(this);
}

void Ex_Control::clear_fields() {
  life_.reset();  // queued events and timers for this control now find it gone
  // Nulling handle_ and host_ makes is_live false and turns a later destroy into a no-op.
  window_ = 0;
  handle_ = nullptr;
  parent_ = nullptr;
  visible_ = disabled_ = focusable_ = auto_refresh_ = 0;
  cursor_ = 0;
  bounds_ = RectF{};
  tooltip_.clear();
  tooltip_.shrink_to_fit();
  tag_.clear();
  tag_.shrink_to_fit();
  kind_ = 0;
  first_child_ = last_child_ = prev_ = next_ = nullptr;
  frame_ = 0;
  host_ = nullptr;
  alpha_ = 0;
  animation_interval_ = animation_frames_ = animation_effect_ = 0;
  spare_ = 0;
  previous_bounds_ = RectF{};
}

// ---- Properties ----

RectF Ex_Control::bounds(std::optional<RectF> rect) {
  // Coordinates are truncated to whole pixels; the answer is the bounds after any move.
  if (rect) move(truncated(rect->x), truncated(rect->y), truncated(rect->width), truncated(rect->height), true);
  return bounds_;
}

int Ex_Control::visible(std::optional<int> value) {
  // Acts only on a change of a live control. The shown or hidden event runs at once, while the
  // redraw is queued.
  if (value && *value != visible_ && handle_ != nullptr) {
    visible_ = *value;
    send_event(visible_ != 0 ? event::shown : event::hidden, 0, 0);
    invalidate();
  }
  return visible_;
}

int Ex_Control::disabled(std::optional<int> value) {
  if (value && *value != disabled_ && handle_ != nullptr) {
    disabled_ = *value;
    // A focused control loses the host's reference and gets a queued focus_lost. mouse_leave is
    // queued on every change, enabling included.
    if (has_focus()) {
      if (host_ != nullptr && host_->focus_.refers_to(this)) host_->focus_.reset();
      post_event(event::focus_lost, 0, 0);
    }
    post_event(event::mouse_leave, 0, 0);
    invalidate();
  }
  return disabled_;
}

int Ex_Control::focusable(std::optional<int> value) {
  if (value) focusable_ = *value;
  return focusable_;
}

bool Ex_Control::has_focus() {
  if (handle_ == nullptr) return false;
  // A class may answer the query itself: 1 means focused and any answer but -1 means not focused.
  // -1 falls back to the host's focus reference.
  const int answer = send_event(event::focus_query, 0, 0);
  if (answer != -1) return answer == 1;
  return host_ != nullptr && host_->focus_.refers_to(this);
}

// Sends the paint event, whereas invalidate queues a recomposition of the bounds with the host.
void Ex_Control::repaint() { send_event(event::paint, 0, 0); }

void Ex_Control::invalidate() {
  // Without a window there is nothing to redraw.
  if (window_ == 0) return;
  post_payload(host_message::invalidate, redraw_mode::at_once, RectMessage{bounds_});
}

std::string Ex_Control::tooltip(std::optional<std::string> text, bool apply) {
  if (text) {
    tooltip_ = *text;
    // Without apply the text is only stored.
    if (apply) update_tooltip(tooltip_);
  }
  return tooltip_;
}

void Ex_Control::update_tooltip(const std::string& text) {
  if (host_ != nullptr) host_->show_tooltip(this, text);
}

int Ex_Control::register_mnemonic(std::string_view caption) {
  // The code is 0 for a caption without '&', which drops the mnemonic; any answer but 1 counts as
  // 0.
  if (host_ == nullptr || window_ == 0) return 0;
  const auto answer =
      pw::send(window_, host_message::register_mnemonic, reinterpret_cast<WParam>(this), mnemonic_code(caption));
  return answer == 1 ? 1 : 0;
}

int Ex_Control::alpha(std::optional<int> value, bool redraw) {
  if (value && handle_ != nullptr) {
    // Example: 300 becomes 255 and -5 becomes 0; alpha_changed carries the new value in lparam.
    alpha_ = std::clamp(*value, 0, 255);
    send_event(event::alpha_changed, 0, alpha_);
    if (redraw) invalidate();
  }
  return alpha_;
}

int Ex_Control::animation_frames(std::optional<int> frames, std::optional<int> interval) {
  // Negative frame counts and intervals become 0.
  if (frames) animation_frames_ = std::max(0, *frames);
  if (interval) animation_interval_ = std::max(0, *interval);
  return animation_frames_;
}

int Ex_Control::animation_interval(std::optional<int> milliseconds) {
  if (milliseconds) animation_interval_ = std::max(0, *milliseconds);
  return animation_interval_;
}

int Ex_Control::animation_effect(std::optional<int> value) {
  if (value) animation_effect_ = *value;
  return animation_effect_;
}

CursorHandle Ex_Control::cursor(std::optional<std::uintptr_t> value, bool is_handle) {
  // With is_handle the value is stored as a cursor handle; otherwise it is a system cursor id to
  // load.
  if (value) cursor_ = is_handle ? *value : pw::load_cursor(static_cast<int>(*value));
  return cursor_;
}

std::string Ex_Control::tag(std::optional<std::string> text) {
  if (text) tag_ = *text;
  return tag_;
}

int Ex_Control::left(std::optional<int> value) {
  // Moves only on a real change; the other edge and the size keep their truncated values.
  if (value && differs(bounds_.x, static_cast<float>(*value))) move(*value, std::nullopt);
  return truncated(bounds_.x);
}

int Ex_Control::top(std::optional<int> value) {
  if (value && differs(bounds_.y, static_cast<float>(*value))) move(std::nullopt, *value);
  return truncated(bounds_.y);
}

int Ex_Control::width(std::optional<int> value) {
  if (value && differs(bounds_.width, static_cast<float>(*value))) move(std::nullopt, std::nullopt, *value);
  return truncated(bounds_.width);
}

int Ex_Control::height(std::optional<int> value) {
  if (value && differs(bounds_.height, static_cast<float>(*value))) {
    move(std::nullopt, std::nullopt, std::nullopt, *value);
  }
  return truncated(bounds_.height);
}

bool Ex_Control::transition_running() const {
  // Needs a nonzero interval and frame count and a frame counter short of the count. Example: with
  // 5 frames, frame 3 is running and frame 5 is finished.
  return animation_interval_ != 0 && animation_frames_ != 0 && frame_ != animation_frames_;
}

void Ex_Control::before_paint(PaintContext&) {}

void Ex_Control::after_paint(PaintContext&) {}

// ---- Tree ----

bool Ex_Control::is_top_level() const { return parent_ == nullptr; }

// Answers a reference to the head pointer of the list that holds the control, either the host's
// top-level list or the parent's child list, so writes change that list directly; list_last does
// the same for the tail.
Ex_Control*& Ex_Control::list_first() { return is_top_level() ? host_->first_control_ : parent_->first_child_; }

Ex_Control*& Ex_Control::list_last() { return is_top_level() ? host_->last_control_ : parent_->last_child_; }

bool Ex_Control::found_in_host_list() const {
  // A linear walk of the top-level list along next_.
  for (const Ex_Control* c = host_->first_control_; c != nullptr; c = c->next_) {
    if (c == this) return true;
  }
  return false;
}

// Assumes the control is in no list, so callers unlink first. In an empty list the control becomes
// both first and last.
void Ex_Control::link_last() {
  Ex_Control*& first = list_first();
  Ex_Control*& last = list_last();
  prev_ = last;
  next_ = nullptr;
  if (last != nullptr) last->next_ = this;
  if (first == nullptr) first = this;
  last = this;
}

// Prepends; the mirror of link_last.
void Ex_Control::link_first() {
  Ex_Control*& first = list_first();
  Ex_Control*& last = list_last();
  next_ = first;
  prev_ = nullptr;
  if (first != nullptr) first->prev_ = this;
  if (last == nullptr) last = this;
  first = this;
}

void Ex_Control::unlink() {
  if (host_ == nullptr) return;
  change_tree(*host_, [this] { unlink_now(); });
}

void Ex_Control::unlink_now() {
  // A top-level control missing from the host's list, such as one never linked, only loses its
  // links, and the host's head and tail stay untouched.
  if (is_top_level() && !found_in_host_list()) {
    prev_ = next_ = nullptr;
    return;
  }
  Ex_Control*& first = list_first();
  Ex_Control*& last = list_last();
  // Example: unlinking B from A, B, C leaves A.next = C and C.prev = A.
  if (first == this) first = next_;
  if (last == this) last = prev_;
  if (prev_ != nullptr) prev_->next_ = next_;
  if (next_ != nullptr) next_->prev_ = prev_;
  prev_ = next_ = nullptr;
}

void Ex_Control::set_parent(Ex_Control* new_parent) {
  if (new_parent == parent_ || handle_ == nullptr || host_ == nullptr) return;
  // nullptr moves the control to the host's top level.
  if (new_parent != nullptr) {
    // A parent must be a live control of the same host and not this control's own subtree.
    if (!new_parent->is_live() || new_parent->host_ != host_) return;
    // Walks up from the new parent; meeting this control means the new parent lies in its own
    // subtree, which would make a loop.
    for (const Ex_Control* a = new_parent; a != nullptr; a = a->parent_) {
      if (a == this) return;
    }
  }
  change_tree(*host_, [this, new_parent] {
    unlink_now();
    // The control goes last among its new siblings, and its bounds are not changed.
    parent_ = new_parent;
    link_last();
  });
  invalidate();
}

void Ex_Control::set_z_order(int position, bool redraw) {
  if (handle_ == nullptr || host_ == nullptr) return;
  // Unlinks before relinking, because link_first and link_last assume the control is in no list.
  change_tree(*host_, [this, position] {
    unlink_now();
    if (position == 2) {
      link_first();
    } else {
      link_last();
    }
  });
  if (redraw) invalidate();
}

// ---- Moving ----

void Ex_Control::shift_descendants(float dx, float dy) {
  // Bounds are in window coordinates, so every descendant moves by the same amount. Example: a
  // parent moving from x 100 to 120 takes a child at 130 to 150, and that child's children
  // likewise.
  for (Ex_Control* child = first_child_; child != nullptr; child = child->next_) {
    child->bounds_.x += dx;
    child->bounds_.y += dy;
    child->shift_descendants(dx, dy);
  }
}

void Ex_Control::move(std::optional<int> left, std::optional<int> top, std::optional<int> width,
                      std::optional<int> height, bool redraw) {
  if (handle_ == nullptr) return;
  // Absent values come from the current bounds, truncated to whole pixels.
  const float new_left = static_cast<float>(left.value_or(truncated(bounds_.x)));
  const float new_top = static_cast<float>(top.value_or(truncated(bounds_.y)));
  const float new_width = static_cast<float>(width.value_or(truncated(bounds_.width)));
  const float new_height = static_cast<float>(height.value_or(truncated(bounds_.height)));
  const bool width_changed = differs(bounds_.width, new_width);
  const bool height_changed = differs(bounds_.height, new_height);
  // When nothing changed there is no event and no host message.
  if (!differs(bounds_.x, new_left) && !differs(bounds_.y, new_top) && !width_changed && !height_changed) return;

  // The old bounds stay readable through previous_bounds().
  previous_bounds_ = bounds_;
  bounds_ = RectF{new_left, new_top, new_width, new_height};
  shift_descendants(new_left - previous_bounds_.x, new_top - previous_bounds_.y);
  // The surface is rebuilt only when the size changes, and a thin strip ignores a change of height
  // alone and keeps its bitmap. resized and paint get the size, with negative values sent as 0.
  if (width_changed || (height_changed && kind_ != kind::thin_strip)) {
    make_surface(truncated(new_width), truncated(new_height));
    const auto w = static_cast<WParam>(std::max(0, truncated(new_width)));
    const auto h = static_cast<LParam>(std::max(0, truncated(new_height)));
    send_event(event::resized, w, h);
    send_event(event::paint, w, h);
  }
  // 1 asks the host to recompose at once; a hidden control or redraw false sends 0.
  const LParam recompose_now = (redraw && visible_ != 0) ? 1 : 0;
  const auto self_ref = reinterpret_cast<WParam>(this);
  // A busy host refuses the recomposition. A worker thread waits for it; on the window's own
  // thread waiting would never end, so the host recomposes the areas once it is free.
  while (pw::send(window_, host_message::control_moved, self_ref, recompose_now) != 1) {
    // Retrying stops on the window's own thread, when the window is gone, or when the control was
    // destroyed meanwhile.
    if (platform::application::on_ui_thread() || !pw::exists(window_) || handle_ == nullptr) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace dui
