// The replaced work area, the busy cursor and resetting state between tests, on the Win32
// window backend.
#include "platform/testing.h"

#include "seams_win32.h"
#include "sound.h"
#include "window_core_win32.h"

namespace platform::testing {

namespace wd = platform::window::detail;

void set_work_area(std::optional<platform::window::rect> area) { wd::fake_work_area() = area; }

bool running_under_wine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool busy_cursor_shown() { return GetCursor() == LoadCursorW(nullptr, IDC_WAIT); }

// Forgets a pending quit request, lets go of every key and button (the thread's key state)
// and of the injected mouse, and stops the observers.
void reset_input_and_loop() {
  wd::reset_quit();
  BYTE keys[256] = {};
  SetKeyboardState(keys);
  wd::injected_cursor().reset();
  wd::present_observer() = nullptr;
  wd::beep_observer() = nullptr;
}

}  // namespace platform::testing
