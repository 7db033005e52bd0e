// The system sounds. The desktop offers one alert sound, so every message-box type plays it.
#include "sound.h"

#include "platform/application.h"
#include "platform/window.h"

#include <QApplication>

namespace platform::window {

void message_beep(unsigned type) {
  if (!application::on_ui_thread()) return;
  if (const auto& observer = detail::beep_observer()) observer(type);
  QApplication::beep();
}

}  // namespace platform::window
