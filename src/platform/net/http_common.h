// Helpers both HTTP backends share.
#pragma once

#include "platform/net.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::net::detail {

// Without blanks and line breaks at either end.
std::string_view trimmed(std::string_view s);
// The header lines of a CR LF separated block, each exactly as written, empty lines left out.
std::vector<std::string> header_lines(std::string_view block);
// True when one of the lines is a header of that name (any case).
bool has_header(const std::vector<std::string>& lines, std::string_view name);
// Bytes a URL may not carry as they are become %XX.
std::string encoded_url(std::string_view url);
// A Content-Length value as a number; 0 when it is not a plain decimal number that fits.
std::uint64_t parse_content_length(std::string_view value);

}  // namespace platform::net::detail
