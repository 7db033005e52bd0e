// The system's side of the program location and the clock: /proc and the C library.
#include "backend.h"
#include "platform/text.h"

#include <unistd.h>

#include <ctime>

namespace platform::services::detail {

ExecutableLocation executable_location() {
  std::string path(4096, '\0');
  ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  // A readlink failure, or a length that may have been cut off at 4096, gives an empty location.
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  // A program in the root, such as "/prog", gets directory "/" rather than "".
  return {text::utf8_to_gbk(slash == 0 ? std::string("/") : path.substr(0, slash)),
          text::utf8_to_gbk(path.substr(slash + 1))};
}

std::uint32_t system_milliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // Monotonic time in milliseconds is cut to 32 bits, so the value wraps after 2^32 ms, about 49.7
  // days.
  const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000u;
  return static_cast<std::uint32_t>(ms);
}

LocalDate system_local_date() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&now, &local) == nullptr) return {};
  // tm_year counts from 1900 and tm_mon from 0, so both are shifted to calendar values.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace platform::services::detail
