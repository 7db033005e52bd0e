// The console on Windows: the command line and the environment are read in UTF-16, a console
// is written in UTF-16 and anything else (a pipe, a file) in UTF-8, as on Linux.
#include "platform/console.h"

#include "platform/text.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>

namespace platform::console {
namespace {

// Exact when converting back gives the same code units: every character has a GBK form.
Text from_system(std::u16string_view utf16) {
  Text text{text::utf16_to_gbk(utf16), true};
  // Exact is decided by a round trip: a character GBK lacks became '?', so converting back differs
  // from the original code units.
  text.exact = text::gbk_to_utf16(text.gbk) == utf16;
  return text;
}

std::u16string_view wide_view(const wchar_t* text) {
  // wchar_t is 16 bits on Windows, so the cast only reinterprets the same UTF-16 code units.
  return {reinterpret_cast<const char16_t*>(text), std::char_traits<wchar_t>::length(text)};
}

void write_to(DWORD which, std::FILE* stream, std::string_view gbk) {
  const HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  // GetConsoleMode succeeds only for a console handle; a stream redirected to a pipe or file falls
  // through to UTF-8 bytes.
  if (handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode)) {
    const std::u16string wide = text::gbk_to_utf16(gbk);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  const std::string utf8 = text::gbk_to_utf8(gbk);
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
  std::fflush(stream);
}

}  // namespace

std::vector<Text> arguments(int, char**) {
  std::vector<Text> texts;
  int count = 0;
  // argv is ignored and the command line is reread in UTF-16; index 0, the program's name, is
  // skipped below.
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr) return texts;
  for (int i = 1; i < count; ++i) texts.push_back(from_system(wide_view(words[i])));
  LocalFree(words);
  return texts;
}

std::optional<Text> environment(std::string_view name) {
  const std::u16string wide_name = text::gbk_to_utf16(name);
  const auto* key = reinterpret_cast<const wchar_t*>(wide_name.c_str());
  // With no buffer the call answers the size needed including the terminating null; zero is taken
  // as unset.
  const DWORD size = GetEnvironmentVariableW(key, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(key, value.data(), size);
  // The second call answers the length without the null, so the resize drops it.
  value.resize(length);
  return from_system(wide_view(value.c_str()));
}

void write_output(std::string_view gbk) { write_to(STD_OUTPUT_HANDLE, stdout, gbk); }

void write_error(std::string_view gbk) { write_to(STD_ERROR_HANDLE, stderr, gbk); }

std::optional<Text> read_secret(std::string_view gbk_prompt) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (input == INVALID_HANDLE_VALUE || input == nullptr || !GetConsoleMode(input, &mode)) return std::nullopt;
  write_error(gbk_prompt);
  // Line input stays on and echo goes off; the saved mode is restored after the loop, whether or
  // not input ended.
  SetConsoleMode(input, (mode | ENABLE_LINE_INPUT) & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
  std::u16string line;
  bool ended = false;
  for (;;) {
    wchar_t unit = 0;
    DWORD read = 0;
    // One code unit per read; a failed or empty read means input ended, answered as nothing.
    if (!ReadConsoleW(input, &unit, 1, &read, nullptr) || read == 0) {
      ended = true;
      break;
    }
    if (unit == L'\n') break;
    // The line ends at LF; CR from a CR LF ending is not kept.
    if (unit != L'\r') line.push_back(static_cast<char16_t>(unit));
  }
  SetConsoleMode(input, mode);
  write_error("\n");
  if (ended) return std::nullopt;
  return from_system(line);
}

}  // namespace platform::console
