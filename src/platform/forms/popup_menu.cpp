// Pop-up menus of a form: shown at the mouse (or answered by the menu seam), the chosen item's
// handler run.
#include "form_state.h"
#include "menu_seam.h"
#include "qt_bridge.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace platform::forms {

namespace {

// Each action carries its item id as data, so the id comes back from whichever action is picked.
// exec blocks until the menu closes and gives null when it is dismissed, which yields 0.
int show_menu(const MenuLayout& menu, window::handle owner) {
  QMenu popup(detail::client_widget(owner));
  popup.setFont(detail::font_for({}, {}));
  for (const MenuItemLayout& item : menu.items) {
    QAction* action = popup.addAction(detail::to_qstring(item.caption));
    action->setData(item.id);
  }
  QAction* chosen = popup.exec(QCursor::pos());
  return chosen == nullptr ? 0 : chosen->data().toInt();
}

const MenuLayout* find_menu(const FormLayout& layout, std::string_view name) {
  for (const MenuLayout& menu : layout.menus) {
    if (menu.name == name) return &menu;
  }
  return nullptr;
}

}  // namespace

// The handler is copied out of the first UI-thread call and run in a second one, only after the
// menu's run is over.
int Form::popup_menu(std::string_view menu_name) {
  int chosen = 0;
  std::function<void()> handler;
  detail::run_on_ui_thread([&] {
    const MenuLayout* menu = find_menu(state_->layout, menu_name);
    // An unknown name or an empty menu returns 0 with nothing recorded.
    if (menu == nullptr || menu->items.empty()) return;
    detail::cancel_mouse_modes();
    const std::optional<int> answer = detail::intercepted_menu_choice(*menu);
    // Queued and real answers pass the same check, so a queued id not in the menu counts as
    // dismissed.
    chosen = detail::checked_menu_choice(*menu, answer ? *answer : show_menu(*menu, state_->window));
    auto found = state_->on_menu.find(chosen);
    if (found != state_->on_menu.end()) handler = found->second;
  });
  if (handler) detail::run_on_ui_thread(handler);
  return chosen;
}

}  // namespace platform::forms
