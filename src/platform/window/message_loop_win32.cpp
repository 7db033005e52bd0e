// The thread's message loop, nested loops with the modal input filter, quitting and waking,
// and timers, on the system's queue.
#include "window_core_win32.h"

#include "timer_scheduler.h"

#include "platform/application.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

namespace platform::window {

using namespace detail;

namespace {

std::atomic<bool> quit_pending{false};
std::atomic<int> quit_code{0};
std::atomic<DWORD> loop_thread{0};  // the UI thread, once it has run a loop

bool is_input(UINT message) { return (message >= 255 && message <= 263) || (message >= 512 && message <= 525); }

// Whether input for a system window is input for the modal window: the window itself, one of
// its controls (child windows) or a pop-up it owns, such as a drop-down control's list.
bool belongs_to(HWND target, HWND modal) {
  for (HWND top = GetAncestor(target, GA_ROOT); top != nullptr; top = GetWindow(top, GW_OWNER)) {
    if (top == modal) return true;
  }
  return false;
}

// With a modal window, keyboard and mouse messages for other windows are dropped.
bool dropped(const MSG& message, handle modal_window) {
  if (modal_window == 0 || message.hwnd == nullptr || belongs_to(message.hwnd, hwnd(modal_window))) return false;
  UINT kind = message.message;
  if (kind == kCarriedPost) kind = reinterpret_cast<const Carried*>(message.lParam)->message;
  if (!is_input(kind)) return false;
  if (message.message == kCarriedPost) delete reinterpret_cast<Carried*>(message.lParam);
  return true;
}

// A message pump() posts behind the pending ones (lparam: its number).
constexpr UINT kPumpMark = WM_APP + 0x3F12;
std::uint64_t last_pump_mark = 0;
std::uint64_t passed_pump_mark = 0;
// Bounds the input and paints one pump() takes after the posted messages.
constexpr int most_per_pump = 256;

void handle_message(MSG& message, handle modal_window) {
  if (message.hwnd == nullptr && message.message == kPumpMark) {
    passed_pump_mark = std::max<std::uint64_t>(passed_pump_mark, static_cast<std::uint64_t>(message.lParam));
    return;
  }
  if (dropped(message, modal_window)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

// The filters of the running loops, innermost last: each loop's modal window or 0.
std::vector<handle> loop_filters;

// The innermost running loop's modal window (0: input for every window passes).
handle innermost_filter() { return loop_filters.empty() ? 0 : loop_filters.back(); }

class loop_filter_scope {
 public:
  explicit loop_filter_scope(handle modal) { loop_filters.push_back(modal); }
  ~loop_filter_scope() { loop_filters.pop_back(); }
  loop_filter_scope(const loop_filter_scope&) = delete;
  loop_filter_scope& operator=(const loop_filter_scope&) = delete;
};

// The scheduler's one loop timer is a thread timer: its WM_TIMER is dispatched by any loop
// of the thread, the system's own modal loops included.
UINT_PTR loop_timer = 0;

void CALLBACK loop_timer_procedure(HWND, UINT, UINT_PTR, DWORD) { timer_scheduler::instance().fire_due(); }

// With the manual clock, timers fire whenever the loop is pumped.
void fire_manual_timers() {
  if (manual_clock()) timer_scheduler::instance().fire_due();
}

}  // namespace

int run() {
  if (!application::on_ui_thread()) return 0;
  loop_thread = GetCurrentThreadId();
  loop_filter_scope scope(0);
  MSG message;
  while (!quit_pending) {
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) break;
    handle_message(message, 0);
  }
  quit_pending = false;
  return quit_code;
}

bool run_until(const std::function<bool()>& done, handle until_gone, handle modal_window) {
  if (!application::on_ui_thread()) return false;
  loop_thread = GetCurrentThreadId();
  loop_filter_scope scope(modal_window);
  auto finished = [&] { return (done && done()) || (until_gone != 0 && !exists(until_gone)); };
  MSG message;
  for (;;) {
    if (quit_pending) return false;
    if (finished()) return true;
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
      quit_pending = true;
      return false;
    }
    handle_message(message, modal_window);
    // The rest of the queue up to the loop's end only: input queued behind the message that
    // closed the modal window is for the windows under it, not for this loop's filter.
    while (!quit_pending && !finished() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        quit_pending = true;
        return false;
      }
      handle_message(message, modal_window);
    }
  }
}

// A window that is already gone (or was never made) has nothing to wait for: without this, the
// loop would wait in GetMessage for a window that cannot close.
bool run_modal(handle window) {
  if (!exists(window)) return true;
  return run_until({}, window, window);
}

// Processes what is pending now: the posted messages up to a mark posted behind them (what
// handlers post meanwhile waits for the next turn, so a handler that posts again cannot keep
// the pump going), then the pending input and paints. Marks are numbered, so that a nested
// pump that takes an outer pump's mark tells it so.
void pump() {
  if (!application::on_ui_thread()) return;
  const std::uint64_t mark = ++last_pump_mark;
  PostThreadMessageW(GetCurrentThreadId(), kPumpMark, 0, static_cast<LPARAM>(mark));
  const handle filter = innermost_filter();
  MSG message;
  while (passed_pump_mark < mark && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quit_pending = true;
      return;
    }
    handle_message(message, filter);
  }
  for (int i = 0; i < most_per_pump && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT | PM_QS_PAINT);
       ++i) {
    handle_message(message, filter);
  }
  timer_scheduler::instance().fire_due();  // due timers, by either clock
}

namespace {

constexpr DWORD busy_cursor_delay_ms = 100;
// Bounds each turn, should a window answer WM_PAINT without validating itself.
constexpr int most_per_kind = 64;

// Paints and due timers; posted messages stay queued, in their order, for the loop that takes
// them after the wait. Messages sent from other threads are handled inside PeekMessage
// whatever its filter.
void run_paints_and_timers() {
  MSG message;
  for (int i = 0; i < most_per_kind && PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i) {
    DispatchMessageW(&message);
  }
  for (int i = 0; i < most_per_kind && PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE); ++i) {
    DispatchMessageW(&message);
  }
}

// Input taken off the queue during a wait that must not run inside it: posted again, in its
// order, once the outermost wait has ended.
std::vector<MSG> held_input;
int wait_depth = 0;
HCURSOR busy_cursor = nullptr;  // shown over the program's windows while set

bool is_press(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: return true;
    default: return false;
  }
}

// Mouse moves always; once input is held, nothing else passes before it. A press passes when
// the window takes it (WM_PRESS_WHILE_BUSY), its release and the wheel with it; on a frame,
// moving and minimising the window only.
bool passes_while_busy(const MSG& message) {
  switch (message.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_NCMOUSELEAVE: return true;
    default: break;
  }
  if (!held_input.empty()) return false;
  switch (message.message) {
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_NCLBUTTONUP: return true;
    case WM_NCLBUTTONDOWN: return message.wParam == HTCAPTION || message.wParam == HTMINBUTTON;
    default: break;
  }
  if (!is_press(message.message)) return false;
  return SendMessageW(message.hwnd, WM_PRESS_WHILE_BUSY, message.message, message.lParam) != 0;
}

void run_input_while_busy() {
  MSG message;
  for (int i = 0; i < most_per_kind && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT); ++i) {
    if (!passes_while_busy(message)) {
      held_input.push_back(message);
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
    if (busy_cursor != nullptr) SetCursor(busy_cursor);  // over what the window set on the move
  }
}

// One wait or long job on the UI thread; the held input goes back to the queue after the last.
class busy_scope {
 public:
  busy_scope() { ++wait_depth; }
  ~busy_scope() {
    if (--wait_depth != 0) return;
    std::vector<MSG> held;
    held.swap(held_input);
    for (const MSG& message : held) PostMessageW(message.hwnd, message.message, message.wParam, message.lParam);
  }
  busy_scope(const busy_scope&) = delete;
  busy_scope& operator=(const busy_scope&) = delete;
};

}  // namespace

bool wait_until(const std::function<bool()>& done) {
  if (!application::on_ui_thread()) return false;
  const busy_scope scope;
  const DWORD start = GetTickCount();
  HCURSOR previous_cursor = nullptr;
  bool busy = false;
  while (!(done && done())) {
    if (!busy && GetTickCount() - start >= busy_cursor_delay_ms) {
      busy_cursor = LoadCursorW(nullptr, IDC_WAIT);
      previous_cursor = SetCursor(busy_cursor);
      busy = true;
    }
    // Posted messages (wake's among them) do not end the sleep: done() is looked at again
    // after a short while instead.
    MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_PAINT | QS_TIMER | QS_SENDMESSAGE | QS_INPUT, MWMO_INPUTAVAILABLE);
    run_paints_and_timers();
    run_input_while_busy();
    fire_manual_timers();
  }
  if (busy) {
    busy_cursor = nullptr;
    SetCursor(previous_cursor);
  }
  return true;
}

void keep_alive() {
  if (!application::on_ui_thread()) return;
  const busy_scope scope;
  run_paints_and_timers();
  run_input_while_busy();
  fire_manual_timers();
}

void wake() {
  const DWORD thread = loop_thread;
  if (thread != 0) PostThreadMessageW(thread, WM_NULL, 0, 0);
}

void post_quit(int code) {
  quit_code = code;
  quit_pending = true;
  wake();
}

bool quit_requested() { return quit_pending; }

}  // namespace platform::window

namespace platform::window::detail {

void arm_loop_timer(int delay_ms) {
  if (delay_ms < 0) {
    if (loop_timer != 0) KillTimer(nullptr, loop_timer);
    loop_timer = 0;
    return;
  }
  loop_timer = SetTimer(nullptr, loop_timer, static_cast<UINT>(delay_ms < 1 ? 1 : delay_ms), loop_timer_procedure);
}

bool input_allowed(handle window) {
  const handle modal = innermost_filter();
  return modal == 0 || modal == window;
}

// Used by the test seams to start each test with a clean loop.
void reset_quit() { quit_pending = false; }

}  // namespace platform::window::detail
