// Shared by the Win32 window backend's files. platform/window.h comes first: the system header
// defines the same message and style names as macros (with the same numbers).
#pragma once

#include "platform/window.h"
#include "procedure_call.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace platform::window::detail {

inline HWND hwnd(handle window) { return reinterpret_cast<HWND>(window); }
inline handle handle_of(HWND window) { return reinterpret_cast<handle>(window); }

std::wstring wide(std::string_view gbk);
std::string gbk(const wchar_t* text);

// A message of our own form (payloads as platform/window.h describes them) carried through
// the system's queue or across threads; the window procedure unwraps it.
struct Carried {
  unsigned message;
  wparam w;
  lparam l;
};
constexpr UINT kCarriedSend = WM_APP + 0x3F10;  // lparam: Carried* (sent)
constexpr UINT kCarriedPost = WM_APP + 0x3F11;  // lparam: Carried* owned by the queue

// A top-down 32-bit DIB section of the size (nullptr for an empty size); the caller deletes it.
HBITMAP dib_section(int width, int height, void** bits);

// Frees what the presentation keeps for a window that is being destroyed.
void forget_presentation(handle window);

}  // namespace platform::window::detail
