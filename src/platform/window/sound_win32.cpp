// The system sounds: each message-box type plays its own.
#include "sound.h"

#include "platform/application.h"
#include "platform/window.h"

#include <windows.h>

namespace platform::window {

void message_beep(unsigned type) {
  if (!application::on_ui_thread()) return;
  if (const auto& observer = detail::beep_observer()) observer(type);
  MessageBeep(type);
}

}  // namespace platform::window
