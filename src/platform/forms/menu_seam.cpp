/*
 * Keeps one process-wide interception state behind a mutex, which tests switch on, fill with
 * queued choices and read back. While it is on, each menu asked for is recorded by name and
 * captions and answered from the front of the queue instead of being shown. checked_menu_choice
 * then narrows any answer to an id the menu holds.
 */
#include "menu_seam.h"

#include <deque>
#include <mutex>

namespace platform::forms {
namespace {

struct Interception {
  std::mutex mutex;
  bool on = false;
  std::deque<int> choices;
  std::vector<testing::ShownMenu> shown;
};

// A function-local static, built on first use and shared by every caller.
Interception& interception() {
  static Interception instance;
  return instance;
}

}  // namespace

namespace detail {

std::optional<int> intercepted_menu_choice(const MenuLayout& menu) {
  Interception& state = interception();
  std::lock_guard lock(state.mutex);
  if (!state.on) return std::nullopt;
  testing::ShownMenu shown{menu.name, {}};
  for (const MenuItemLayout& item : menu.items) shown.captions.push_back(item.caption);
  state.shown.push_back(std::move(shown));
  // An empty queue answers 0, the same as a dismissed menu, but the menu is still recorded.
  int choice = 0;
  if (!state.choices.empty()) {
    choice = state.choices.front();
    state.choices.pop_front();
  }
  return choice;
}

int checked_menu_choice(const MenuLayout& menu, int chosen) {
  for (const MenuItemLayout& item : menu.items) {
    if (item.id == chosen) return chosen;
  }
  return 0;
}

void clear_recorded_menus() {
  std::lock_guard lock(interception().mutex);
  interception().choices.clear();
  interception().shown.clear();
}

}  // namespace detail

namespace testing {

void intercept_menus(bool on) {
  std::lock_guard lock(interception().mutex);
  interception().on = on;
}

void queue_menu_choice(int item_id) {
  std::lock_guard lock(interception().mutex);
  interception().choices.push_back(item_id);
}

// A copy taken under the lock, so callers can read it while menus go on being recorded.
std::vector<ShownMenu> menus_shown() {
  std::lock_guard lock(interception().mutex);
  return interception().shown;
}

}  // namespace testing

}  // namespace platform::forms
