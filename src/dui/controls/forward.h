// The drawn controls' class declarations in one place, for headers that only pass them around.
#pragma once

#include "dui/core/forward.h"

namespace dui {

class Ex_CaptionButton;
class Ex_ImageButton;
class Ex_Label;
class Ex_ListView;
class Ex_MenuItem;
class Ex_Picture;
class Ex_PopupMenu;
class Ex_ScrollBar;
class Ex_SkinnedButton;
class ListRows;

}  // namespace dui
