// The thread's message loop, nested loops with the modal input filter, quitting and waking,
// and timers, on the system's queue.
#include "window_core_win32.h"

#include "platform/application.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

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

void handle_message(MSG& message, handle modal_window) {
  if (dropped(message, modal_window)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

std::mutex timer_mutex;
std::map<std::pair<handle, std::uintptr_t>, timer_routine> routines;

void CALLBACK timer_procedure(HWND window, UINT, UINT_PTR id, DWORD tick) {
  timer_routine routine;
  {
    std::lock_guard lock(timer_mutex);
    auto found = routines.find({handle_of(window), id});
    if (found == routines.end()) return;
    routine = found->second;
  }
  routine(handle_of(window), WM_TIMER, id, tick);
}

}  // namespace

int run() {
  if (!application::on_ui_thread()) return 0;
  loop_thread = GetCurrentThreadId();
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

bool run_modal(handle window) { return run_until({}, window, window); }

void pump() {
  if (!application::on_ui_thread()) return;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quit_pending = true;
      return;
    }
    handle_message(message, 0);
  }
}

namespace {

constexpr DWORD busy_cursor_delay_ms = 100;
// Bounds each turn, should a window answer WM_PAINT without validating itself.
constexpr int most_per_kind = 64;

// Paints and due timers only: input and posted messages stay queued, in their order, for the
// loop that takes them after the wait. Messages sent from other threads are handled inside
// PeekMessage whatever its filter.
void run_paints_and_timers() {
  MSG message;
  for (int i = 0; i < most_per_kind && PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i) {
    DispatchMessageW(&message);
  }
  for (int i = 0; i < most_per_kind && PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE); ++i) {
    DispatchMessageW(&message);
  }
}

}  // namespace

bool wait_until(const std::function<bool()>& done) {
  if (!application::on_ui_thread()) return false;
  const DWORD start = GetTickCount();
  HCURSOR previous_cursor = nullptr;
  bool busy = false;
  while (!(done && done())) {
    if (!busy && GetTickCount() - start >= busy_cursor_delay_ms) {
      previous_cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      busy = true;
    }
    // Posted messages (wake's among them) do not end the sleep: done() is looked at again
    // after a short while instead.
    MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_PAINT | QS_TIMER | QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
    run_paints_and_timers();
  }
  if (busy) SetCursor(previous_cursor);
  return true;
}

void keep_alive() {
  if (application::on_ui_thread()) run_paints_and_timers();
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

std::uintptr_t set_timer(handle window, std::uintptr_t id, unsigned interval_ms, timer_routine routine) {
  if (!application::on_ui_thread() || (window == 0 && !routine) || (window != 0 && !exists(window))) return 0;
  const UINT interval = interval_ms < 1 ? 1 : interval_ms;
  std::lock_guard lock(timer_mutex);
  const UINT_PTR made = SetTimer(hwnd(window), window == 0 ? 0 : id, interval, routine ? timer_procedure : nullptr);
  if (made == 0) return 0;
  const std::uintptr_t timer_id = window == 0 ? made : id;
  if (routine) {
    routines[{window, timer_id}] = std::move(routine);
  } else {
    routines.erase({window, timer_id});
  }
  return timer_id;
}

bool kill_timer(handle window, std::uintptr_t id) {
  {
    std::lock_guard lock(timer_mutex);
    routines.erase({window, id});
  }
  return KillTimer(hwnd(window), id);
}

std::uint32_t tick_count() { return GetTickCount(); }

void sleep(unsigned ms) { Sleep(ms); }

}  // namespace platform::window
