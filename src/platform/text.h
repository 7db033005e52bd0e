// GBK (code page 936) text: the program's own encoding. Everything above the platform layer
// holds texts as GBK byte strings; this module is the only place that converts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::text {

// Invalid or incomplete input sequences become U+FFFD (from GBK) or '?' (to GBK); the
// conversions never fail and never stop early.
std::string gbk_to_utf8(std::string_view gbk);
std::string utf8_to_gbk(std::string_view utf8);
std::u16string gbk_to_utf16(std::string_view gbk);
std::string utf16_to_gbk(std::u16string_view utf16);

// True when every byte sequence of the text is valid GBK.
bool is_valid_gbk(std::string_view gbk);

// Comparisons of GBK texts in which ASCII letters match without regard to case and a
// double-byte character matches only itself: its second byte may look like an ASCII letter.

// True for a byte that starts a GBK double-byte character.
bool is_gbk_lead_byte(char byte);
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);
bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix);
// The first character start at or after `from` where `what` begins, npos when there is none.
// Only character starts are tried, so a match never begins on a second byte.
std::size_t find_ignoring_ascii_case(std::string_view text, std::string_view what, std::size_t from = 0);

}  // namespace platform::text
