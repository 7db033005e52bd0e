// The system message box (MessageBoxW) and pop-up menus (TrackPopupMenu), with the seams that
// record them instead of showing them.
#include "menu_choice_win32.h"

#include <windows.h>

#include "platform/application.h"
#include "platform/text.h"

#include <deque>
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
  bool menus_on = false;
  std::vector<testing::ShownMessageBox> boxes;
  std::deque<int> choices;
  std::vector<testing::ShownMenu> menus;
};

Interception& interception() {
  static Interception instance;
  return instance;
}

std::optional<int> intercepted_choice(const MenuLayout& menu) {
  Interception& state = interception();
  std::lock_guard lock(state.mutex);
  if (!state.menus_on) return std::nullopt;
  testing::ShownMenu shown{menu.name, {}};
  for (const MenuItemLayout& item : menu.items) shown.captions.push_back(item.caption);
  state.menus.push_back(std::move(shown));
  int choice = 0;
  if (!state.choices.empty()) {
    choice = state.choices.front();
    state.choices.pop_front();
  }
  return choice;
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
  const UINT style = MB_OK | MB_TASKMODAL | (icon == MessageIcon::information ? MB_ICONINFORMATION : 0);
  return MessageBoxW(nullptr, wide(gbk_text).c_str(), wide(gbk_title).c_str(), style) != 0;
}

int detail::menu_choice(const MenuLayout& menu, window::handle owner) {
  const std::optional<int> answer = intercepted_choice(menu);
  const int chosen = answer ? *answer : show_menu(menu, owner);
  for (const MenuItemLayout& item : menu.items) {
    if (item.id == chosen) return chosen;
  }
  return 0;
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

void intercept_menus(bool on) {
  std::lock_guard lock(interception().mutex);
  interception().menus_on = on;
}

void queue_menu_choice(int item_id) {
  std::lock_guard lock(interception().mutex);
  interception().choices.push_back(item_id);
}

std::vector<ShownMenu> menus_shown() {
  std::lock_guard lock(interception().mutex);
  return interception().menus;
}

void clear_recorded() {
  std::lock_guard lock(interception().mutex);
  interception().boxes.clear();
  interception().menus.clear();
  interception().choices.clear();
}

}  // namespace testing

}  // namespace platform::forms
