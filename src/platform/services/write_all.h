// Shared by the files and profile parts of this module.
#pragma once

#include <string_view>

namespace platform::services::detail {

// Writes every byte, retrying after interrupted and partial writes; false on any other failure.
bool write_all(int fd, std::string_view bytes);

}  // namespace platform::services::detail
