// Ex_Window: mouse routing (hover, press, click, double click), border resizing, keyboard
// (Tab, Enter, Space, mnemonics) and focus.
#include "dui/core/host_window.h"

#include "platform/application.h"

#include <cctype>

namespace dui {

namespace pw = platform::window;

namespace {

// Packs a control pointer into the word-sized event parameter; mouse_leave, mouse_enter and the
// focus events use it to name the other control involved.
WParam as_wparam(Ex_Control* control) { return reinterpret_cast<WParam>(control); }
LParam as_lparam(Ex_Control* control) { return reinterpret_cast<LParam>(control); }

// button_down_: 0 no press; a press held on pressed_; its click running (the button is up).
constexpr int kPressHeld = 1;
// Set while the click handler of a released press runs; only kPressHeld redirects messages to
// pressed_, so in this state on_mouse routes them normally.
constexpr int kClickRunning = 2;

// The sizing zone (WMSZ_*) of a client position, 0 for none.
int border_zone(int x, int y, int w, int h) {
  // The top band (y 0 to 7) is tested first, so the corners win over the side bands: with w = 400,
  // (3, 3) gives 4, (200, 3) gives 3 and (395, 3) gives 5.
  if (y <= 7) return x <= 9 ? 4 : (x <= w - 10 ? 3 : 5);
  // The bottom band is the last 10 rows: with h = 300, y = 291 is in it and y = 290 is not.
  if (y > h - 10) return x < 10 ? 7 : (x <= w - 10 ? 6 : 8);
  if (x <= 7) return 1;
  if (x > w - 10) return 2;
  return 0;
}

// Maps a zone to a two-headed arrow cursor; 5, 7 and any other value fall to the default NE–SW
// arrow.
int zone_cursor_id(int zone) {
  switch (zone) {
    case 1:
    case 2: return pw::IDC_SIZEWE;
    case 3:
    case 6: return pw::IDC_SIZENS;
    case 4:
    case 8: return pw::IDC_SIZENWSE;
    default: return pw::IDC_SIZENESW;
  }
}

}  // namespace

// ---- Events with their host callbacks ----

bool Ex_Window::notify(Ex_Control* control, int code, WParam wparam, LParam event_lparam, const HostCallback& callback,
                       LParam callback_lparam) {
  // The reference watches the control, so a handler that destroys it is noticed; the host callback
  // is then skipped, and false tells the caller not to touch the control again.
  const ControlRef alive(control);
  fire_event(control, code, wparam, event_lparam);
  if (!alive) return false;
  call(callback, control, wparam, callback_lparam, control->kind_);
  // Checked again because the host callback may also destroy the control.
  return static_cast<bool>(alive);
}

// ---- Mouse ----

void Ex_Window::on_mouse(unsigned message, WParam wparam, LParam lparam) {
  // While an animation or fade holds the window busy, all mouse input is dropped.
  if (busy_ != 0 || window_ == 0) return;
  // Resize borders take precedence over controls; a hit there consumes the message.
  if (border_hit(message, lparam)) return;
  // A held press keeps the mouse: every message goes to the pressed control, whatever lies under
  // the cursor, until the button comes up.
  if (button_down_ == kPressHeld) {
    Ex_Control* pressed = pressed_.get();
    fire_event(pressed, static_cast<int>(message), as_wparam(pressed), lparam);
    // finish_press decides whether the release is a click (over the pressed control) or a drag
    // away from it.
    if (message == pw::WM_LBUTTONUP) finish_press(wparam, lparam);
    return;
  }
  Ex_Control* target = hit_test(last_control_, pw::x_of(lparam), pw::y_of(lparam));
  // Taken before any handler runs, so hot_ is set to the target below only if the target survived
  // them.
  const ControlRef target_ref(target);
  Ex_Control* hot = hot_.get();
  // The old hot control hears that the mouse left before the new one hears anything; a hidden one
  // gets no leave.
  if (target != hot && hot != nullptr && hot->visible_ != 0) {
    notify(hot, event::mouse_leave, wparam, as_lparam(target), on_mouse_leave_, lparam);
  }
  if (message == pw::WM_LBUTTONDOWN) {
    if (pw::get_focus() != window_) pw::set_focus(window_);
    press(target, wparam, lparam);
  } else if (message == pw::WM_MOUSEMOVE && target != hot_.get()) {
    enter(target, hot_.get(), wparam, lparam);
  } else if (message == pw::WM_RBUTTONDOWN) {
    call(on_right_down_, target, wparam, lparam, target != nullptr ? target->kind_ : 0);
  } else if (message == pw::WM_RBUTTONUP) {
    call(on_right_up_, target, wparam, lparam, target != nullptr ? target->kind_ : 0);
  }
  // The raw message reaches the target only if no earlier handler destroyed it.
  if (target_ref) fire_event(target, static_cast<int>(message), wparam, lparam);
  // Stored even when empty, so hot_ clears when the mouse moves onto empty space.
  hot_ = target_ref;
}

void Ex_Window::press(Ex_Control* target, WParam wparam, LParam lparam) {
  // A wparam equal to double_click_mark marks a press that is the second of a double click.
  const bool double_click = wparam == event::double_click_mark;
  if (target == nullptr) {
    if (double_click) {
      // A double click on empty space within the top 30 pixels maximizes or restores, but only
      // when the window has a maximize button.
      if (pw::y_of(lparam) < 30 && (features_ & feature::maximize_button) != 0) toggle_maximized();
    } else if (drag_anywhere_ != 0) {
      // With drag_anywhere_ set, a press on empty space starts a native caption drag, so the
      // system moves the window.
      pw::send(window_, pw::WM_NCLBUTTONDOWN, static_cast<WParam>(pw::HTCAPTION), 0);
    }
    return;
  }
  // A control takes presses when it answers the press query with anything but -1, or when it can
  // take focus.
  if (target->on_event(event::press_query, 0, 0) != -1 || target->focusable_ != 0) {
    const ControlRef alive(target);
    call(on_mouse_down_, target, wparam, lparam, target->kind_);
    button_down_ = kPressHeld;
    // pressed_ stores the watching reference, so a control destroyed by the mouse-down callback
    // leaves pressed_ empty.
    pressed_ = alive;
    // Focus moves only to a focusable control that is not already focused and still exists after
    // the mouse-down callback.
    if (alive && target->focusable_ != 0 && target != focus_.get()) move_focus_to(target, wparam);
    if (double_click && alive) call(on_double_click_, target, wparam, lparam, target->kind_);
    // Capture keeps mouse messages coming to this window while the button is held, even outside
    // it.
    pw::set_capture(window_);
  } else if (double_click && (features_ & feature::title) != 0 && (features_ & feature::maximize_button) != 0 &&
             target == title_label_.get()) {
    toggle_maximized();
  }
  // Any press that did not become a held press can drag the window when drag_anywhere_ is set.
  if (button_down_ != kPressHeld && drag_anywhere_ != 0) {
    pw::send(window_, pw::WM_NCLBUTTONDOWN, static_cast<WParam>(pw::HTCAPTION), 0);
  }
}

// True when the press at lparam would reach no control that takes presses; a control that takes
// them answers for itself through press_while_busy.
bool Ex_Window::press_starts_no_work(LParam lparam) {
  Ex_Control* target = hit_test(last_control_, pw::x_of(lparam), pw::y_of(lparam));
  // Nothing there, or a control that takes no presses: the press moves the window at most.
  if (target == nullptr || (target->on_event(event::press_query, 0, 0) == -1 && target->focusable_ == 0)) return true;
  return target->press_while_busy();
}

void Ex_Window::move_focus_to(Ex_Control* target, WParam wparam) {
  Ex_Control* old = focus_.get();
  const ControlRef alive(target);
  focus_ = alive;
  // A focus given by the mouse drops any keyboard focus mark.
  keyboard_focus_.reset();
  if (old != nullptr) notify(old, event::focus_lost, wparam, as_lparam(target), on_focus_lost_, as_lparam(target));
  // If the lost-focus handlers destroyed the new target, no gained event is sent.
  if (!alive) return;
  notify(target, event::focus_gained, wparam, as_lparam(old), on_focus_gained_, as_lparam(old));
}

void Ex_Window::finish_press(WParam wparam, LParam lparam) {
  // A copy, so it still tells whether the mouse-up callback destroyed the control after pressed_
  // is reset.
  const ControlRef pressed_ref = pressed_;
  Ex_Control* pressed = pressed_ref.get();
  if (pressed != nullptr) call(on_mouse_up_, pressed, wparam, lparam, pressed->kind_);
  // Capture ends before the hit test, which uses the release position.
  pw::release_capture();
  Ex_Control* target = hit_test(last_control_, pw::x_of(lparam), pw::y_of(lparam));
  ControlRef target_ref(target);
  // A click needs the release over the same control that was pressed, and that control must still
  // exist.
  if (target == pressed && pressed_ref) {
    // The button is up while the click runs: a click that waits for work leaves the window to
    // the mouse meanwhile (hover, moving the window, the caption buttons, presses of their own).
    button_down_ = kClickRunning;
    // Remembered to detect whether mouse messages handled during the click moved the hover
    // elsewhere.
    const Ex_Control* hot_before = hot_.get();
    notify(pressed, event::click, as_wparam(pressed), lparam, on_click_, lparam);
    // A window that the click opened took the activation meanwhile and the control was told
    // that the mouse left: it does not become hot again here. Where the mouse went meanwhile
    // stays hot.
    if (!hot_) {
      target_ref.reset();
    } else if (hot_.get() != hot_before) {
      target_ref = hot_;
    }
  } else {
    // Released away from the pressed control: it gets a leave even if it was not hot, and then the
    // control under the release gets an enter.
    if (pressed_ref && pressed->visible_ != 0) {
      // The callback reports the kind of the hovered control, not of the pressed one.
      fire_event(pressed, event::mouse_leave, wparam, as_lparam(target));
      Ex_Control* hot = hot_.get();
      if (pressed_ref) call(on_mouse_leave_, pressed, wparam, lparam, hot != nullptr ? hot->kind_ : 0);
    }
    // previous is the pressed control, or null if the leave handlers destroyed it.
    if (target_ref) enter(target, pressed_ref.get(), wparam, lparam);
  }
  button_down_ = 0;
  pressed_.reset();
  hot_ = target_ref;
}

void Ex_Window::enter(Ex_Control* target, Ex_Control* previous, WParam wparam, LParam lparam) {
  if (target == nullptr) return;
  // The tooltip shows only if the control survived both enter handlers.
  if (notify(target, event::mouse_enter, wparam, as_lparam(previous), on_mouse_enter_, lparam)) show_tooltip(target);
}

bool Ex_Window::border_hit(unsigned message, LParam lparam) {
  if (message != pw::WM_MOUSEMOVE && message != pw::WM_LBUTTONDOWN) return false;
  // No border handling while a press is held, so dragging across the edge does not turn into
  // resizing; a maximized window has no border zones.
  if (resizable_ == 0 || button_down_ == kPressHeld || pw::is_maximized(window_)) return false;
  const int zone = border_zone(pw::x_of(lparam), pw::y_of(lparam), width_, height_);
  if (zone == 0) return false;
  pw::set_cursor(pw::load_cursor(zone_cursor_id(zone)));
  if (Ex_Control* leaving = hot_.get()) {
    // hot_ is cleared before the leave event, so entering the border zone ends hover and the
    // handler sees no hot control.
    hot_.reset();
    fire_event(leaving, event::mouse_leave, 0, 0);
  }
  if (message == pw::WM_LBUTTONDOWN) {
    // Adding the zone to SC_SIZE starts the system sizing loop for that edge or corner, so zone 8
    // resizes from the bottom right.
    pw::send(window_, pw::WM_SYSCOMMAND, pw::SC_SIZE + static_cast<WParam>(zone), lparam);
  }
  return true;
}

// ---- Keyboard ----

int Ex_Window::on_keydown(unsigned message, WParam wparam, LParam lparam) {
  // The focused control gets the key first; any answer other than -1 means it consumed the key,
  // and that answer is returned.
  if (Ex_Control* focus = focus_.get()) {
    const int answer = fire_event(focus, static_cast<int>(message), wparam, lparam);
    if (answer != -1) return answer;
  }
  Ex_Control* focus = focus_.get();  // the key's handler may have moved or ended the focus
  // Shift is not checked, so Tab moves forward only.
  if (wparam == static_cast<WParam>(pw::VK_TAB)) {
    tab_to_next();
  } else if ((wparam == static_cast<WParam>(pw::VK_RETURN) || wparam == static_cast<WParam>(pw::VK_SPACE)) &&
             focus != nullptr && focus->visible_ != 0 && focus->disabled_ == 0) {
    // Enter and Space click the focused control, and the window still returns -1.
    notify(focus, event::click, 0, 0, on_click_, 0);
  }
  return -1;
}

Ex_Control* Ex_Window::top_level_of(Ex_Control* control) const {
  while (control != nullptr && control->parent_ != nullptr) control = control->parent_;
  return control;
}

void Ex_Window::tab_to_next() {
  Ex_Control* focus = focus_.get();
  // Tabbing moves among top-level controls only: the walk starts from the focus's top-level
  // ancestor, or from the first control when nothing has focus.
  Ex_Control* start = focus != nullptr ? top_level_of(focus) : first_control_;
  if (start == nullptr) return;
  Ex_Control* candidate = start;
  // The walk ends at the starting control; the bound only guards against a broken list.
  for (int guard = 0; guard < 1'000'000; ++guard) {
    // Wraps from the end of the sibling list back to first_control_.
    candidate = candidate->next_ != nullptr ? candidate->next_ : first_control_;
    if (candidate == nullptr) return;
    // set_focus accepts any nonzero focusable_, but the walk takes only the value 1.
    if (candidate->visible_ != 0 && candidate->focusable_ == 1 && candidate->disabled_ == 0 &&
        candidate->kind_ != kind::caption_button) {
      set_focus(candidate, true);
      return;
    }
    // start itself is tested last, so a lone eligible control can be chosen; a full lap without a
    // match ends the walk.
    if (candidate == start) return;
  }
}

// The focused control sees the character first but, unlike in on_keydown, its answer does not stop
// the mnemonic search.
bool Ex_Window::on_syschar(unsigned message, WParam wparam, LParam lparam) {
  fire_event(focus_.get(), static_cast<int>(message), wparam, lparam);
  // Only the low byte is lowercased and compared, so Alt+F and Alt+f find the same mnemonic.
  const int typed = std::tolower(static_cast<unsigned char>(wparam & 0xFF));
  const std::vector<Mnemonic> mnemonics = mnemonics_;  // a click may change the list
  for (const Mnemonic& m : mnemonics) {
    Ex_Control* control = m.control.get();
    if (std::tolower(m.key & 0xFF) != typed || control == nullptr) continue;
    if (control->visible_ == 0 || control->disabled_ != 0) continue;
    // The first visible, enabled match in registration order wins, and true is returned even if
    // its click destroyed the control.
    fire_event(control, event::click, 0, 0);
    if (m.control) call(on_click_, control, wparam, lparam, control->kind_);
    return true;
  }
  return false;
}

// A control has at most one entry; key_code 0 removes it. Returns 1 in every case, also when
// removing a mnemonic that was never registered.
int Ex_Window::register_mnemonic(Ex_Control* control, int key_code) {
  for (auto it = mnemonics_.begin(); it != mnemonics_.end(); ++it) {
    if (!it->control.refers_to(control)) continue;
    if (key_code == 0) {
      // Erasing is followed by return, so the invalidated iterator is never used.
      mnemonics_.erase(it);
    } else {
      it->key = key_code;  // a new key keeps the control's place in the search order
    }
    return 1;
  }
  if (key_code != 0) mnemonics_.push_back(Mnemonic{control, key_code});
  return 1;
}

// ---- Focus ----

void Ex_Window::set_focus(Ex_Control* control, bool by_keyboard) {
  platform::application::expect_ui_thread("Ex_Window::set_focus");
  // Controls that cannot hold focus, and the one already focused, are ignored without any event.
  if (control == nullptr || control->disabled_ != 0 || control->visible_ == 0 || control->focusable_ == 0 ||
      control->kind_ == kind::caption_button || control == focus_.get()) {
    return;
  }
  Ex_Control* old = focus_.get();
  const ControlRef alive(control);
  focus_ = alive;
  keyboard_focus_.reset();
  // Unlike move_focus_to, events go straight to the controls here; no host focus callbacks run.
  if (old != nullptr) old->send_event(event::focus_lost, 0, as_lparam(control));
  if (!alive) return;
  // keyboard_focus_ is set only after the old control's handler ran, and only if the new control
  // survived it.
  if (by_keyboard) keyboard_focus_ = alive;
  control->send_event(event::focus_gained, 0, as_lparam(old));
}

}  // namespace dui
