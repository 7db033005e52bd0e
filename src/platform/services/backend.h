// What the services module's backend-neutral parts ask of the system backend.
#pragma once

#include "platform/services.h"

#include <string>
#include <string_view>

namespace platform::services::detail {

// Replaces an existing file's content through a temporary sibling, so that a failed write
// loses nothing. The file keeps its permissions (owner_only tightens them).
bool replace_existing_file(std::string_view gbk_path, std::string_view content, FileAccess access);

// The running executable's directory (without a trailing separator) and file name, as GBK;
// both empty when the system does not tell.
struct ExecutableLocation {
  std::string directory;
  std::string file_name;
};
ExecutableLocation executable_location();

std::uint32_t system_milliseconds();
LocalDate system_local_date();

// Records the text for tests while the desktop is captured; answers whether it did.
enum class CaptureList { opened, clipboard };
bool captured(CaptureList list, std::string_view gbk_text);
// The last captured clipboard text while capturing, nullopt when not capturing.
std::optional<std::string> captured_clipboard();

}  // namespace platform::services::detail
