// The system's side of the program location and the clock: the module file name, the tick
// counter and the local time.
#include "backend.h"
#include "platform/text.h"

#include <windows.h>

namespace platform::services::detail {

ExecutableLocation executable_location() {
  std::wstring path(32768, L'\0');
  DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) return {};
  path.resize(length);
  // Split the wide path: in GBK a character's second byte may be a backslash.
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  auto gbk = [](std::wstring_view part) {
    return text::utf16_to_gbk(std::u16string_view(reinterpret_cast<const char16_t*>(part.data()), part.size()));
  };
  std::wstring_view whole(path);
  return {gbk(whole.substr(0, slash)), gbk(whole.substr(slash + 1))};
}

std::uint32_t system_milliseconds() { return GetTickCount(); }

LocalDate system_local_date() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay};
}

}  // namespace platform::services::detail
