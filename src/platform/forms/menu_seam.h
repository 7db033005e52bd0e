// The pop-up menu seam both backends share: while tests intercept menus, a menu is recorded and
// answered from the queued choices instead of being shown.
#pragma once

#include "platform/forms.h"

#include <optional>

namespace platform::forms::detail {

// The queued choice (0 when none is queued) while intercepting; nullopt when menus are really shown.
std::optional<int> intercepted_menu_choice(const MenuLayout& menu);

// The chosen id when it is one of the menu's items, else 0 (dismissed).
int checked_menu_choice(const MenuLayout& menu, int chosen);

// Forgets the menus recorded and the choices queued by the seam.
void clear_recorded_menus();

}  // namespace platform::forms::detail
