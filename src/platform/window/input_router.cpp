/*
 * Turns mouse, key and text input into window messages, using the capture, focus, pointer window,
 * held-input count and key array kept in state(). route_mouse first checks whether input is held.
 * Input that may not pass yet is queued through hold_input and routed again later. Otherwise
 * route_mouse updates the key array and lets the move/size loop take the input. It then tracks the
 * window under the pointer for leave notifications and picks the capture or target window. It
 * filters by the modal loop and the enabled flag, activates and hit-tests on presses, and finally
 * calls the window. route_key and route_text prefer the focus window over the given target.
 */
#include "input_router.h"

#include "message_queue.h"
#include "move_size_loop.h"
#include "ui_state.h"
#include "window_record.h"

namespace platform::window::detail {
namespace {

// Without CS_DBLCLKS on the class, a double click becomes the plain press message; an unmatched
// action falls back to WM_MOUSEMOVE.
unsigned mouse_message(mouse_action action, mouse_button button, bool double_clicks) {
  const bool right = button == mouse_button::right;
  const bool middle = button == mouse_button::middle;
  switch (action) {
    case mouse_action::move: return WM_MOUSEMOVE;
    case mouse_action::wheel: return WM_MOUSEWHEEL;
    case mouse_action::press: return right ? WM_RBUTTONDOWN : middle ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
    case mouse_action::release: return right ? WM_RBUTTONUP : middle ? WM_MBUTTONUP : WM_LBUTTONUP;
    case mouse_action::double_click:
      if (!double_clicks) return mouse_message(mouse_action::press, button, false);
      return right ? WM_RBUTTONDBLCLK : middle ? WM_MBUTTONDBLCLK : WM_LBUTTONDBLCLK;
  }
  return WM_MOUSEMOVE;
}

// Gives the key-array slot of a button. The middle button uses slot 4, the one mouse_key_bits
// reads for MK_MBUTTON. mouse_button::none gives 0, which set_key_held ignores.
int button_key(mouse_button button) {
  switch (button) {
    case mouse_button::left: return VK_LBUTTON;
    case mouse_button::right: return VK_RBUTTON;
    case mouse_button::middle: return 4;
    case mouse_button::none: break;
  }
  return 0;
}

bool inside_client(handle window, point screen) {
  return client_rect(window).contains(screen_to_client(window, screen));
}

// Posts the window's WM_MOUSELEAVE when tracking is armed, disarming it: one leave per arming.
void post_armed_leave(handle window) {
  auto record = ui_record(window);
  if (record && record->leave_armed) {
    record->leave_armed = false;
    post(window, WM_MOUSELEAVE, 0, 0);
  }
}

// Follows which window the mouse is over and posts the armed WM_MOUSELEAVE of the window it
// left, unless that window holds the capture (it is told when the capture ends).
void update_pointer_window(handle now_over) {
  auto& s = state();
  const handle before = s.pointer_window;
  // pointer_window is updated before the early return, so it holds now_over in every case.
  s.pointer_window = now_over;
  if (before == 0 || before == now_over || before == s.capture) return;
  post_armed_leave(before);
}

// Activation on a press in an inactive window; false when the window eats the click.
bool activate_on_press(handle window, unsigned message) {
  auto record = ui_record(window);
  // No question is asked when there is no record, the window is already active, or it has
  // WS_EX_NOACTIVATE; the press goes on.
  if (!record || state().active == window || (record->ex_style & WS_EX_NOACTIVATE) != 0) return true;
  const result answer = send(window, WM_MOUSEACTIVATE, window, make_lparam(HTCLIENT, static_cast<int>(message)));
  // Only the two ACTIVATE answers activate and only the two EAT answers drop the press, so
  // MA_NOACTIVATE delivers the click without activating.
  if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) set_active(window);
  return answer != MA_ACTIVATEANDEAT && answer != MA_NOACTIVATEANDEAT;
}

// A left press first asks where it is: the caption and the borders start the move/size loop.
bool press_in_client(handle window, point screen) {
  // WM_NCHITTEST gets screen coordinates. Any hit other than client, caption or the sizing borders
  // swallows the press without further messages.
  const result hit = send(window, WM_NCHITTEST, 0, make_lparam(screen.x, screen.y));
  if (hit == HTCLIENT) return true;
  if (hit == HTCAPTION || (hit >= HTLEFT && hit <= HTBOTTOMRIGHT)) {
    send(window, WM_NCLBUTTONDOWN, static_cast<wparam>(hit), make_lparam(screen.x, screen.y));
  }
  return false;
}

void deliver_mouse(handle window, unsigned message, point screen, int wheel_delta) {
  // For the wheel, the delta fills the high word of wparam as 16 bits, and lparam keeps screen
  // coordinates. For example, -120 becomes 0xFF88 in bits 16 to 31. Other messages get client
  // coordinates.
  wparam w = mouse_key_bits();
  lparam l;
  if (message == WM_MOUSEWHEEL) {
    w |= static_cast<wparam>(static_cast<std::uint16_t>(wheel_delta)) << 16;
    l = make_lparam(screen.x, screen.y);
  } else {
    const point client = screen_to_client(window, screen);
    l = make_lparam(client.x, client.y);
  }
  call_window(window, message, w, l);
}

}  // namespace

// Indices outside 1..255 are ignored, so the 0 that button_key returns for no button changes
// nothing.
void set_key_held(int virtual_key, bool held) {
  if (virtual_key > 0 && virtual_key < 256) state().keys[static_cast<std::size_t>(virtual_key)] = held;
}

// Built only from the key array that set_key_held maintains, not from the system's key state.
wparam mouse_key_bits() {
  const auto& keys = state().keys;
  wparam bits = 0;
  if (keys[VK_LBUTTON]) bits |= MK_LBUTTON;
  if (keys[VK_RBUTTON]) bits |= MK_RBUTTON;
  if (keys[VK_SHIFT]) bits |= MK_SHIFT;
  if (keys[VK_CONTROL]) bits |= MK_CONTROL;
  if (keys[4]) bits |= MK_MBUTTON;
  return bits;
}

// The count is lowered before the call runs, so re-routed input is not rejected by its own hold.
// While the call is queued, later input keeps queuing behind it in order.
void hold_input(std::function<void()> call) {
  ++state().held_input;
  message_queue::instance().post_call([call = std::move(call)] {
    --state().held_input;
    call();
  });
}

namespace {

// While input is held: whether the mouse input is handled now (see "Waiting on the UI thread").
bool passes_while_held(const mouse_input& input) {
  // Moves, and anything while the move/size loop runs, always pass. Once any input has been
  // queued, nothing else passes, so it cannot overtake that input.
  if (input.action == mouse_action::move || move_size_loop::instance().running()) return true;
  if (state().held_input > 0) return false;
  if (input.action == mouse_action::release || input.action == mouse_action::wheel) return true;
  // A press or double click passes only when it lands in the client area of the capture window (or
  // the target) and that window answers non-zero. The window is asked with the message it would
  // receive and client coordinates.
  const handle target = state().capture != 0 ? state().capture : input.target;
  if (!exists(target) || !inside_client(target, input.screen)) return false;
  const auto record = ui_record(target);
  const unsigned message =
      mouse_message(input.action, input.button, record && (record->cls->info.style & CS_DBLCLKS) != 0);
  const point client = screen_to_client(target, input.screen);
  return send(target, WM_PRESS_WHILE_BUSY, message, make_lparam(client.x, client.y)) != 0;
}

}  // namespace

void route_mouse(const mouse_input& input) {
  // Input that cannot pass now is posted as a call that runs route_mouse again, when the check is
  // repeated.
  if (input_held() && !passes_while_held(input)) return hold_input([input] { route_mouse(input); });
  auto& s = state();
  // The key array is updated before the move/size loop may consume the input, so button state
  // stays right for drags it takes.
  if (input.action == mouse_action::press || input.action == mouse_action::double_click) {
    set_key_held(button_key(input.button), true);
  } else if (input.action == mouse_action::release) {
    set_key_held(button_key(input.button), false);
  }
  if (move_size_loop::instance().feed(input)) return;

  // The pointer is over the given target when the point is in its client area; otherwise over
  // whatever window_from_point finds, possibly 0.
  const handle over =
      input.target != 0 && inside_client(input.target, input.screen) ? input.target : window_from_point(input.screen);
  update_pointer_window(over);

  const handle target = s.capture != 0 ? s.capture : input.target;
  auto record = ui_record(target);
  if (!record || !input_allowed(target)) return;
  // A disabled window still gets mouse input while any capture is set; the modal filter applies
  // either way.
  if (!record->enabled && s.capture == 0) return;

  const unsigned message = mouse_message(input.action, input.button, (record->cls->info.style & CS_DBLCLKS) != 0);
  const bool press = input.action == mouse_action::press || input.action == mouse_action::double_click;
  // Activation comes first and may eat the press. Only an uncaptured plain left press is then
  // hit-tested, so double clicks and captured presses skip the test.
  if (press && !activate_on_press(target, message)) return;
  if (press && s.capture == 0 && input.button == mouse_button::left && message == WM_LBUTTONDOWN &&
      !press_in_client(target, input.screen)) {
    return;
  }
  // WM_SETCURSOR goes out only for moves without capture, always with HTCLIENT as the hit code.
  if (message == WM_MOUSEMOVE && s.capture == 0) {
    send(target, WM_SETCURSOR, target, make_lparam(HTCLIENT, static_cast<int>(message)));
  }
  deliver_mouse(target, message, input.screen, input.wheel_delta);
}

void route_pointer_left(handle window) {
  if (state().pointer_window == window) update_pointer_window(0);
}

void check_leave_after_capture(handle former_capture) {
  auto& s = state();
  // While the mouse is still over the former capture window, its leave stays armed for when the
  // pointer moves elsewhere.
  if (s.pointer_window == former_capture) return;
  post_armed_leave(former_capture);
}

void route_key(handle target, int virtual_key, bool down) {
  if (input_held()) return hold_input([=] { route_key(target, virtual_key, down); });
  set_key_held(virtual_key, down);
  auto& s = state();
  // Keys go to the focus window when there is one, else to the given target.
  const handle to = s.focus != 0 ? s.focus : target;
  auto record = ui_record(to);
  if (!record || !record->enabled || !input_allowed(to)) return;
  // Alt counts as held when the key array says so or it is the key itself. Alt together with Ctrl
  // yields the plain key messages.
  const bool alt = s.keys[VK_MENU] || virtual_key == VK_MENU;
  const bool ctrl = s.keys[VK_CONTROL];
  const unsigned message = (alt && !ctrl) ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  lparam l = 1;  // repeat count
  // A release sets bits 30 and 31, and Alt sets bit 29. For example, releasing Alt gives 1 |
  // 0xC0000000 | 0x20000000 = 0xE0000001.
  if (!down) l |= static_cast<lparam>(0xC0000000u);
  if (alt) l |= static_cast<lparam>(1) << 29;
  call_window(to, message, static_cast<wparam>(virtual_key), l);
}

void route_text(handle target, std::string_view gbk) {
  if (input_held()) return hold_input([target, text = std::string(gbk)] { route_text(target, text); });
  auto& s = state();
  const handle to = s.focus != 0 ? s.focus : target;
  auto record = ui_record(to);
  if (!record || !record->enabled || !input_allowed(to)) return;
  const unsigned message = (s.keys[VK_MENU] && !s.keys[VK_CONTROL]) ? WM_SYSCHAR : WM_CHAR;
  // Each byte is its own WM_CHAR, so a two-byte GBK character arrives as two messages. Delivery
  // stops if a handler destroys the window.
  for (unsigned char byte : gbk) {
    if (!exists(to)) return;
    call_window(to, message, byte, 1);
  }
}

}  // namespace platform::window::detail
