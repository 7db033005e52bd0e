// Input as if a user did it, on the Win32 window backend. Messages go straight to the
// window's procedure, with what the system does around real input: the capture, the running
// loop's modal filter, disabled windows, activation on press, WM_NCHITTEST, WM_SETCURSOR,
// double clicks of CS_DBLCLKS classes and mouse-leave tracking. The held keys and buttons are
// the thread's key state, so that GetKeyState answers them.
#include "platform/testing.h"

#include "seams_win32.h"
#include "window_core_win32.h"

#include <cctype>

namespace platform::testing {
namespace {

namespace pw = platform::window;
namespace wd = platform::window::detail;

// Both backends share these five kinds of mouse event.
enum class action { move, press, release, double_click, wheel };

void set_key_held(int virtual_key, bool held) {
  BYTE keys[256];
  // Virtual keys outside 1..255 are ignored. The thread's key state is changed so that GetKeyState
  // in a window procedure sees the injected keys as held.
  if (virtual_key <= 0 || virtual_key > 255 || !GetKeyboardState(keys)) return;
  // The high bit, 0x80, is what marks a key as down in the keyboard state.
  keys[virtual_key] = held ? 0x80 : 0;
  SetKeyboardState(keys);
}

// GetKeyState reports a held key in its high bit, 0x8000.
bool held(int virtual_key) { return (GetKeyState(virtual_key) & 0x8000) != 0; }

pw::wparam mouse_key_bits() {
  pw::wparam bits = 0;
  if (held(VK_LBUTTON)) bits |= MK_LBUTTON;
  if (held(VK_RBUTTON)) bits |= MK_RBUTTON;
  if (held(VK_MBUTTON)) bits |= MK_MBUTTON;
  if (held(VK_SHIFT)) bits |= MK_SHIFT;
  if (held(VK_CONTROL)) bits |= MK_CONTROL;
  return bits;
}

unsigned mouse_message(action a, button b, bool double_clicks) {
  const bool right = b == button::right;
  switch (a) {
    case action::move: return WM_MOUSEMOVE;
    case action::wheel: return WM_MOUSEWHEEL;
    case action::press: return right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    case action::release: return right ? WM_RBUTTONUP : WM_LBUTTONUP;
    case action::double_click:
      // Without CS_DBLCLKS, the second press of a double click reaches the window as an ordinary
      // press.
      if (!double_clicks) return right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
      return right ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK;
  }
  return WM_MOUSEMOVE;
}

// Activation on a press in an inactive window; false when the window eats the click.
bool activate_on_press(handle window, unsigned message) {
  // An already active window, or one styled WS_EX_NOACTIVATE, takes the press with no activation
  // step.
  if (GetActiveWindow() == wd::hwnd(window) || (pw::get_style(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0) {
    return true;
  }
  const pw::result answer =
      wd::call_window(window, WM_MOUSEACTIVATE, window, pw::make_lparam(HTCLIENT, static_cast<int>(message)));
  if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) pw::set_active(window);
  // The two "eat" answers swallow the press; either activation answer makes the window active
  // first.
  return answer != MA_ACTIVATEANDEAT && answer != MA_NOACTIVATEANDEAT;
}

// A left press first asks where it is: the caption and the borders start moving or sizing.
bool press_in_client(handle window, pw::point screen) {
  const pw::result hit = wd::call_window(window, WM_NCHITTEST, 0, pw::make_lparam(screen.x, screen.y));
  if (hit == HTCLIENT) return true;
  // A caption or border hit is passed on as WM_NCLBUTTONDOWN so the window's own handling can
  // start moving or sizing. Any other non-client hit drops the press.
  if (hit == HTCAPTION || (hit >= HTLEFT && hit <= HTBOTTOMRIGHT)) {
    wd::call_window(window, WM_NCLBUTTONDOWN, static_cast<pw::wparam>(hit), pw::make_lparam(screen.x, screen.y));
  }
  return false;
}

void mouse(handle window, point client, action a, button b, int wheel = 0) {
  if (!pw::exists(window)) return;
  const pw::point screen = pw::client_to_screen(window, client);
  wd::injected_cursor() = screen;
  const int button_key = b == button::right ? VK_RBUTTON : VK_LBUTTON;
  // Button state changes before any message, so handlers of this very message see it through
  // GetKeyState and mouse_key_bits.
  if (a == action::press || a == action::double_click) set_key_held(button_key, true);
  if (a == action::release) set_key_held(button_key, false);
  // While a move or size loop runs, it takes the input, and a release ends it. Nothing then
  // reaches the window.
  if (wd::feed_injected_move_size(screen, a == action::release)) return;

  const bool inside = pw::client_rect(window).contains(client);
  // Mouse-leave tracking follows the window actually under the point, which is this window only
  // when the point falls in its client area.
  wd::pointer_moved_over(inside ? window : pw::window_from_point(screen));

  const handle capture = pw::get_capture();
  const handle target = capture != 0 ? capture : window;
  if (!pw::exists(target) || !wd::input_allowed(target)) return;
  // A captured window receives input even while disabled; without capture, a disabled target drops
  // it.
  if (capture == 0 && !pw::is_enabled(target)) return;

  // The class style is taken from the target, which may be the capture window rather than the
  // given one.
  const bool double_clicks = (GetClassLongPtrW(wd::hwnd(target), GCL_STYLE) & CS_DBLCLKS) != 0;
  const unsigned message = a == action::wheel ? WM_MOUSEWHEEL : mouse_message(a, b, double_clicks);
  const bool press = a == action::press || a == action::double_click;
  if (press && !activate_on_press(target, message)) return;
  // Only an uncaptured left press is hit-tested, so a right press or a captured press always goes
  // to the client.
  if (press && capture == 0 && message == WM_LBUTTONDOWN && !press_in_client(target, screen)) return;
  if (message == WM_MOUSEMOVE && capture == 0) {
    wd::call_window(target, WM_SETCURSOR, target, pw::make_lparam(HTCLIENT, static_cast<int>(message)));
  }
  pw::wparam w = mouse_key_bits();
  pw::lparam l;
  if (message == WM_MOUSEWHEEL) {
    // The wheel delta goes into the high word as 16 bits, so -120 becomes 0xFF88. The wheel
    // position stays in screen coordinates; other messages get coordinates relative to the target.
    w |= static_cast<pw::wparam>(static_cast<std::uint16_t>(wheel)) << 16;
    l = pw::make_lparam(screen.x, screen.y);
  } else {
    // The conversion uses the target, so a captured window gets the point relative to itself.
    const pw::point at = pw::screen_to_client(target, screen);
    l = pw::make_lparam(at.x, at.y);
  }
  wd::call_window(target, message, w, l);
}

// Keys go to the focus window (else the given one), unless it is disabled or filtered.
handle key_target(handle window) {
  const handle focus = pw::get_focus();
  const handle to = focus != 0 && pw::exists(focus) ? focus : window;
  // A disabled, filtered or vanished target yields 0, and the key is dropped after its held state
  // has still been recorded.
  return pw::exists(to) && pw::is_enabled(to) && wd::input_allowed(to) ? to : 0;
}

void key(handle window, int virtual_key, bool down) {
  // The key is marked held before the message is chosen, so held(VK_MENU) is already true when Alt
  // itself goes down.
  set_key_held(virtual_key, down);
  const handle to = key_target(window);
  if (to == 0) return;
  const bool alt = held(VK_MENU) || virtual_key == VK_MENU;
  const bool ctrl = held(VK_CONTROL);
  // Alt with Ctrl also held sends plain key messages rather than system ones.
  const unsigned message = (alt && !ctrl) ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  pw::lparam l = 1;  // repeat count
  // 0xC0000000 sets the previous-state and transition bits that mark a release.
  if (!down) l |= static_cast<pw::lparam>(0xC0000000u);
  // Bit 29 is the context bit, which is set whenever Alt is down.
  if (alt) l |= static_cast<pw::lparam>(1) << 29;
  wd::call_window(to, message, static_cast<pw::wparam>(virtual_key), l);
}

void text(handle window, std::string_view gbk) {
  const handle to = key_target(window);
  if (to == 0) return;
  const unsigned message = (held(VK_MENU) && !held(VK_CONTROL)) ? WM_SYSCHAR : WM_CHAR;
  for (unsigned char byte : gbk) {
    // A handler may destroy the window part-way through the text, so its existence is checked
    // before every byte.
    if (!pw::exists(to)) return;
    // Each byte goes as its own message with a repeat count of 1, so a two-byte GBK character
    // arrives as two messages, lead byte first.
    wd::call_window(to, message, byte, 1);
  }
}

}  // namespace

// The button is irrelevant for a move, since mouse_message ignores it for action::move.
void mouse_move(handle window, point client) { mouse(window, client, action::move, button::left); }
void mouse_down(handle window, point client, button b) { mouse(window, client, action::press, b); }
void mouse_up(handle window, point client, button b) { mouse(window, client, action::release, b); }
void mouse_double_click(handle window, point client, button b) { mouse(window, client, action::double_click, b); }

void click(handle window, point client, button b) {
  mouse_down(window, client, b);
  mouse_up(window, client, b);
}

void mouse_wheel(handle window, point client, int delta) { mouse(window, client, action::wheel, button::left, delta); }

void mouse_leave(handle window) {
  wd::injected_cursor() = pw::point{-32000, -32000};
  // Tracking is reset only when this window is the one the pointer was last over; leaving any
  // other window changes nothing but the cursor.
  if (wd::injected_pointer_window() == window) wd::pointer_moved_over(0);
}

void key_down(handle window, int virtual_key) { key(window, virtual_key, true); }
void key_up(handle window, int virtual_key) { key(window, virtual_key, false); }
void type_text(handle window, std::string_view gbk) { text(window, gbk); }

void alt_key(handle window, char k) {
  const int vk = std::toupper(static_cast<unsigned char>(k));
  // This is the same sequence as the generic backend, but Alt passes through key(), so its held
  // state also shapes the character message as WM_SYSCHAR.
  key(window, VK_MENU, true);
  key(window, vk, true);
  const char typed = static_cast<char>(std::tolower(static_cast<unsigned char>(k)));
  text(window, std::string_view(&typed, 1));
  key(window, vk, false);
  key(window, VK_MENU, false);
}

}  // namespace platform::testing
