// Processes and threads on any system: finding a process by its executable's name, and
// fire-and-forget threads.
#include "platform/services.h"
#include "platform/text.h"

#include <thread>

namespace platform::services {

int find_process(std::string_view gbk_exe_name) {
  for (const ProcessEntry& process : list_processes()) {
    if (text::equal_ignoring_ascii_case(process.exe_name, gbk_exe_name)) return process.pid;
  }
  return 0;
}

bool start_thread(std::function<void()> routine) {
  if (!routine) return false;
  try {
    std::thread([routine = std::move(routine)] {
      try {
        routine();
      } catch (...) {
        // A worker's failure must not end the whole program.
      }
    }).detach();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace platform::services
