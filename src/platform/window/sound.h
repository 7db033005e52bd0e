// The system sounds: the observer through which tests hear them.
#pragma once

#include <functional>

namespace platform::window::detail {

// Told of every message beep (its type) before it sounds; empty when nobody listens.
std::function<void(unsigned type)>& beep_observer();

}  // namespace platform::window::detail
