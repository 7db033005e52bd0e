// GBK through the system's own conversions (code page 936). The system would substitute its
// code page's default character for invalid input; the module promises U+FFFD and '?', so a
// text that does not convert whole is converted character by character.
#include "platform/text.h"

#include <windows.h>

namespace platform::text {
namespace {

constexpr UINT kGbk = 936;

// Length of the GBK character that starts at `at`: 2 for a lead byte followed by a trail byte.
std::size_t gbk_unit(std::string_view s, std::size_t at) {
  auto lead = static_cast<unsigned char>(s[at]);
  if (lead < 0x81 || lead == 0xFF || at + 1 >= s.size()) return 1;
  auto trail = static_cast<unsigned char>(s[at + 1]);
  return (trail >= 0x40 && trail != 0x7F && trail != 0xFF) ? 2 : 1;
}

// An invalid or cut-off UTF-8 character is skipped whole when its continuation bytes are
// there, a stray byte alone.
std::size_t utf8_unit(std::string_view s, std::size_t at) {
  auto lead = static_cast<unsigned char>(s[at]);
  std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  for (std::size_t i = 1; i < n; ++i)
    if (at + i >= s.size() || (static_cast<unsigned char>(s[at + i]) & 0xC0) != 0x80) return 1;
  return n;
}

std::size_t utf16_unit(std::u16string_view s, std::size_t at) {
  bool high = s[at] >= 0xD800 && s[at] <= 0xDBFF;
  bool pair = high && at + 1 < s.size() && s[at + 1] >= 0xDC00 && s[at + 1] <= 0xDFFF;
  return pair ? 2 : 1;
}

// Bytes to UTF-16 with MB_ERR_INVALID_CHARS; false when the bytes do not convert whole.
bool to_wide(UINT code_page, std::string_view in, std::u16string& out) {
  if (in.empty()) return true;
  int n = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, in.data(), static_cast<int>(in.size()), nullptr, 0);
  if (n <= 0) return false;
  std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(n));
  MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, in.data(), static_cast<int>(in.size()),
                      reinterpret_cast<wchar_t*>(out.data() + at), n);
  return true;
}

// UTF-16 to bytes; false when some character has no form in the code page.
bool from_wide(UINT code_page, std::u16string_view in, std::string& out) {
  if (in.empty()) return true;
  auto* wide = reinterpret_cast<const wchar_t*>(in.data());
  BOOL used_default = FALSE;
  DWORD flags = code_page == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL* used = code_page == CP_UTF8 ? nullptr : &used_default;
  int n = WideCharToMultiByte(code_page, flags, wide, static_cast<int>(in.size()), nullptr, 0, nullptr, used);
  if (n <= 0 || used_default) return false;
  std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(n));
  WideCharToMultiByte(code_page, flags, wide, static_cast<int>(in.size()), out.data() + at, n, nullptr, nullptr);
  return true;
}

std::u16string bytes_to_wide(UINT code_page, std::string_view in, std::size_t (*unit)(std::string_view, std::size_t)) {
  std::u16string out;
  if (to_wide(code_page, in, out)) return out;
  out.clear();
  for (std::size_t at = 0; at < in.size();) {
    std::size_t n = unit(in, at);
    if (!to_wide(code_page, in.substr(at, n), out)) out.push_back(u'\xFFFD');
    at += n;
  }
  return out;
}

std::string wide_to_bytes(UINT code_page, std::u16string_view in, char replacement) {
  std::string out;
  if (from_wide(code_page, in, out)) return out;
  out.clear();
  for (std::size_t at = 0; at < in.size();) {
    std::size_t n = utf16_unit(in, at);
    if (!from_wide(code_page, in.substr(at, n), out)) out.push_back(replacement);
    at += n;
  }
  return out;
}

}  // namespace

std::u16string gbk_to_utf16(std::string_view gbk) { return bytes_to_wide(kGbk, gbk, gbk_unit); }

std::string utf16_to_gbk(std::u16string_view utf16) { return wide_to_bytes(kGbk, utf16, '?'); }

std::string gbk_to_utf8(std::string_view gbk) { return wide_to_bytes(CP_UTF8, gbk_to_utf16(gbk), '?'); }

std::string utf8_to_gbk(std::string_view utf8) { return utf16_to_gbk(bytes_to_wide(CP_UTF8, utf8, utf8_unit)); }

bool is_valid_gbk(std::string_view gbk) {
  std::u16string ignored;
  return to_wide(kGbk, gbk, ignored);
}

}  // namespace platform::text
