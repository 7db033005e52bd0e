// The running program's directory and file name, with a seam that moves the directory for tests.
#include "backend.h"

#include <mutex>

namespace platform::services {

namespace {

std::mutex override_mutex;
std::optional<std::string> directory_override;  // GBK

}  // namespace

std::string program_directory() {
  {
    std::lock_guard lock(override_mutex);
    if (directory_override) return *directory_override;
  }
  return detail::executable_location().directory;
}

std::string program_file_name() { return detail::executable_location().file_name; }

namespace testing {

void set_program_directory(std::optional<std::string> gbk_directory) {
  std::lock_guard lock(override_mutex);
  directory_override = std::move(gbk_directory);
}

}  // namespace testing

}  // namespace platform::services
