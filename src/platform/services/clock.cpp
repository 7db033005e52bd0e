// The tick counter and the local date, with a seam that fixes the date for tests.
#include "backend.h"

#include <mutex>

namespace platform::services {

namespace {

std::mutex date_mutex;
std::optional<LocalDate> date_override;

}  // namespace

std::uint32_t milliseconds_since_start() { return detail::system_milliseconds(); }

LocalDate local_date() {
  {
    std::lock_guard lock(date_mutex);
    if (date_override) return *date_override;
  }
  return detail::system_local_date();
}

namespace testing {

void set_local_date(std::optional<LocalDate> date) {
  std::lock_guard lock(date_mutex);
  date_override = date;
}

}  // namespace testing

}  // namespace platform::services
