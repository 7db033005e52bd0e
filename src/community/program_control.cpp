// The program's end, behind a routine a test may replace.
#include "community/program_control.h"

#include "platform/services.h"

#include <mutex>

namespace community {

namespace {

std::mutex routine_mutex;
std::function<void(int)> end_routine;

std::function<void(int)> current_end_routine() {
  std::lock_guard lock(routine_mutex);
  return end_routine;
}

}  // namespace

void end_program(int exit_code) {
  if (auto routine = current_end_routine()) {
    routine(exit_code);
    return;
  }
  platform::services::end_process(platform::services::current_process_id(), exit_code);
}

namespace testing {

void set_end_routine(std::function<void(int)> routine) {
  std::lock_guard lock(routine_mutex);
  end_routine = std::move(routine);
}

}  // namespace testing

}  // namespace community
