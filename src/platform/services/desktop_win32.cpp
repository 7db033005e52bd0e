// The desktop: clipboard text (CF_UNICODETEXT) and the shell's default handler for addresses.
#include "backend.h"
#include "platform/text.h"

#include <windows.h>

#include <shellapi.h>

#include <cstring>

namespace platform::services {

namespace {

std::wstring wide(std::string_view gbk) {
  std::u16string text = text::gbk_to_utf16(gbk);
  return std::wstring(text.begin(), text.end());
}

// The clipboard may be held by another program for a moment.
bool open_clipboard() {
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (OpenClipboard(nullptr)) return true;
    Sleep(20);
  }
  return false;
}

}  // namespace

bool set_clipboard_text(std::string_view gbk_text) {
  if (detail::captured(detail::CaptureList::clipboard, gbk_text)) return true;
  const std::wstring text = wide(gbk_text);
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) return false;
  std::memcpy(GlobalLock(memory), text.c_str(), bytes);
  GlobalUnlock(memory);
  if (!open_clipboard()) {
    GlobalFree(memory);
    return false;
  }
  EmptyClipboard();
  bool done = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  if (!done) GlobalFree(memory);  // the clipboard owns it only when the call succeeded
  return done;
}

std::string clipboard_text() {
  if (std::optional<std::string> captured = detail::captured_clipboard()) return *captured;
  if (!open_clipboard()) return {};
  std::string gbk;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (auto* text = static_cast<const char16_t*>(GlobalLock(data))) {
      gbk = text::utf16_to_gbk(text);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return gbk;
}

bool open_address(std::string_view gbk_address) {
  if (gbk_address.empty()) return false;
  if (detail::captured(detail::CaptureList::opened, gbk_address)) return true;
  const std::wstring address = wide(gbk_address);
  auto result =
      reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;  // values up to 32 are error codes
}

}  // namespace platform::services
