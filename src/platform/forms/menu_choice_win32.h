// Shared by the Win32 forms files.
#pragma once

#include "platform/forms.h"

namespace platform::forms::detail {

// The item chosen from the menu (shown at the mouse, or the queued choice while intercepting);
// 0 when dismissed or not one of the menu's items.
int menu_choice(const MenuLayout& menu, window::handle owner);

}  // namespace platform::forms::detail
