// Calling a window's procedure from inside the window system, on either backend.
#pragma once

#include "platform/window.h"

namespace platform::window::detail {

// Calls the window's procedure on the UI thread; 0 when the window does not exist.
result call_window(handle window, unsigned message, wparam w, lparam l);

}  // namespace platform::window::detail
