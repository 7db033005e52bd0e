// The application object on Windows: the thread that called init() is the user-interface
// thread; a message-only window on it runs routines that other threads hand over.
#include "platform/application.h"

#include <windows.h>

#include <atomic>

namespace platform::application {
namespace {

std::atomic<DWORD> g_ui_thread{0};
HWND g_courier = nullptr;  // receives kRunRoutine
constexpr UINT kRunRoutine = WM_APP + 0x3F00;

LRESULT CALLBACK courier_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kRunRoutine) {
    (*reinterpret_cast<const std::function<void()>*>(lparam))();
    return 1;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

void init(int&, char**) {
  if (g_ui_thread != 0) return;
  g_ui_thread = GetCurrentThreadId();
  WNDCLASSW courier_class{};
  courier_class.lpfnWndProc = courier_procedure;
  courier_class.hInstance = GetModuleHandleW(nullptr);
  courier_class.lpszClassName = L"QuenboCourier";
  RegisterClassW(&courier_class);
  g_courier = CreateWindowExW(0, courier_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              courier_class.hInstance, nullptr);
}

void shutdown() {
  if (g_courier != nullptr) DestroyWindow(g_courier);
  g_courier = nullptr;
  g_ui_thread = 0;
}

bool on_ui_thread() { return g_ui_thread != 0 && GetCurrentThreadId() == g_ui_thread; }

bool run_on_ui_thread(const std::function<void()>& routine) {
  if (g_ui_thread == 0 || g_courier == nullptr) return false;
  if (on_ui_thread()) {
    routine();
    return true;
  }
  // A message sent from another thread waits until the window's thread has handled it.
  return SendMessageW(g_courier, kRunRoutine, 0, reinterpret_cast<LPARAM>(&routine)) == 1;
}

}  // namespace platform::application
