// The system message box (MessageBoxW) and pop-up menus (TrackPopupMenu), with the seams that
// record them instead of showing them.
#include "menu_choice_win32.h"
#include "menu_seam.h"

#include <windows.h>

#include "platform/application.h"
#include "platform/text.h"

#include <mutex>

namespace platform::forms {

namespace {

std::wstring wide(std::string_view gbk) {
  std::u16string text = text::gbk_to_utf16(gbk);
  return std::wstring(text.begin(), text.end());
}

struct Interception {
  std::mutex mutex;
  bool boxes_on = false;
  std::vector<testing::ShownMessageBox> boxes;
};

Interception& interception() {
  static Interception instance;
  return instance;
}

// Before a menu or a message box takes the mouse: the window holding the capture gets
// WM_CANCELMODE, so that a press it is tracking (the double click that opened the menu, say)
// ends instead of swallowing the next click.
void cancel_mouse_modes() {
  if (const window::handle holder = window::get_capture()) window::send(holder, WM_CANCELMODE);
}

int show_menu(const MenuLayout& menu, window::handle owner) {
  HMENU popup = CreatePopupMenu();
  for (const MenuItemLayout& item : menu.items) {
    AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>(item.id), wide(item.caption).c_str());
  }
  POINT at{};
  GetCursorPos(&at);
  HWND window = reinterpret_cast<HWND>(owner);
  SetForegroundWindow(window);  // else the menu would not close when the user clicks elsewhere
  const int chosen =
      TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr);
  DestroyMenu(popup);
  return chosen;
}

}  // namespace

bool message_box(std::string_view gbk_text, std::string_view gbk_title, MessageIcon icon) {
  {
    Interception& state = interception();
    std::lock_guard lock(state.mutex);
    if (state.boxes_on) {
      state.boxes.push_back({std::string(gbk_title), std::string(gbk_text), icon});
      return true;
    }
  }
  cancel_mouse_modes();
  const UINT style = MB_OK | MB_TASKMODAL | (icon == MessageIcon::information ? MB_ICONINFORMATION : 0);
  return MessageBoxW(nullptr, wide(gbk_text).c_str(), wide(gbk_title).c_str(), style) != 0;
}

int detail::menu_choice(const MenuLayout& menu, window::handle owner) {
  cancel_mouse_modes();
  const std::optional<int> answer = intercepted_menu_choice(menu);
  return checked_menu_choice(menu, answer ? *answer : show_menu(menu, owner));
}

namespace testing {

void intercept_message_boxes(bool on) {
  std::lock_guard lock(interception().mutex);
  interception().boxes_on = on;
}

std::vector<ShownMessageBox> message_boxes() {
  std::lock_guard lock(interception().mutex);
  return interception().boxes;
}

void clear_recorded() {
  std::lock_guard lock(interception().mutex);
  interception().boxes.clear();
  detail::clear_recorded_menus();
}

}  // namespace testing

}  // namespace platform::forms
