// Who hears the message beeps besides the speaker (the tests), on every window system.
#include "sound.h"

namespace platform::window::detail {

std::function<void(unsigned type)>& beep_observer() {
  static std::function<void(unsigned)> observer;
  return observer;
}

}  // namespace platform::window::detail
