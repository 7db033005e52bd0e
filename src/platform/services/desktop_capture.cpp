// The tests' capture of what the program hands to the desktop (addresses, clipboard texts).
#include "backend.h"

#include <mutex>

namespace platform::services {

namespace {

// State shared by every capture function and guarded by mutex; opened and clipboard keep texts in
// call order until clear_captured.
struct Capture {
  std::mutex mutex;
  bool on = false;
  std::vector<std::string> opened;
  std::vector<std::string> clipboard;
};

// A function-local static, so the state is built on first use, whatever order other files' statics
// start in.
Capture& capture() {
  static Capture instance;
  return instance;
}

}  // namespace

// Records only while capture is on; false tells the caller to reach the real desktop instead.
bool detail::captured(CaptureList list, std::string_view gbk_text) {
  Capture& state = capture();
  std::lock_guard lock(state.mutex);
  if (!state.on) return false;
  (list == CaptureList::opened ? state.opened : state.clipboard).emplace_back(gbk_text);
  return true;
}

std::optional<std::string> detail::captured_clipboard() {
  Capture& state = capture();
  std::lock_guard lock(state.mutex);
  if (!state.on) return std::nullopt;
  // While capturing with nothing written yet, clipboard_text answers an empty text, not the real
  // clipboard.
  return state.clipboard.empty() ? std::string() : state.clipboard.back();
}

namespace testing {

// Turning capture off keeps what was recorded; only clear_captured empties the lists.
void capture_desktop(bool on) {
  std::lock_guard lock(capture().mutex);
  capture().on = on;
}

// Copied under the lock, so later captures do not change the caller's list.
std::vector<std::string> opened_addresses() {
  std::lock_guard lock(capture().mutex);
  return capture().opened;
}

std::vector<std::string> clipboard_writes() {
  std::lock_guard lock(capture().mutex);
  return capture().clipboard;
}

void clear_captured() {
  std::lock_guard lock(capture().mutex);
  capture().opened.clear();
  capture().clipboard.clear();
}

}  // namespace testing

}  // namespace platform::services
