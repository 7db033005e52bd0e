// The manual clock and beep watching, on either backend.
#include "platform/testing.h"

#include "sound.h"
#include "timer_scheduler.h"

namespace platform::testing {

namespace wd = platform::window::detail;

void use_manual_clock(bool manual) {
  wd::set_manual_clock(manual);
  wd::timer_scheduler::instance().rearm();
}

void advance_clock(unsigned ms) {
  if (!wd::manual_clock()) return;
  wd::timer_scheduler::instance().advance(ms);
}

void watch_beeps(std::function<void(unsigned type)> observer) { wd::beep_observer() = std::move(observer); }

}  // namespace platform::testing
