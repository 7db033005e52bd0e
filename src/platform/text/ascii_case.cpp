/*
 * Compares and searches GBK byte strings with ASCII-only case folding. Double-byte characters are
 * stepped over as units, so a trail byte that looks like a letter is compared exactly instead of
 * being folded.
 */
#include "platform/text.h"

namespace platform::text {
namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool is_gbk_lead_byte(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  return b >= 0x81 && b <= 0xFE;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // A lead byte in the last position has no partner and is compared as a single byte.
    if (is_gbk_lead_byte(a[i]) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (ascii_lower(a[i]) != ascii_lower(b[i])) {
      return false;
    }
  }
  return true;
}

bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equal_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

std::size_t find_ignoring_ascii_case(std::string_view text, std::string_view what, std::size_t from) {
  // Testing at <= size first keeps size - at from wrapping; an empty `what` matches at `from`
  // itself.
  for (std::size_t at = from; at <= text.size() && what.size() <= text.size() - at;) {
    if (starts_with_ignoring_ascii_case(text.substr(at), what)) return at;
    at += (is_gbk_lead_byte(text[at]) && at + 1 < text.size()) ? 2 : 1;
  }
  return std::string_view::npos;
}

}  // namespace platform::text
