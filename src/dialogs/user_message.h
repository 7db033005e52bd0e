// Messages to the user from the dialogs: the system message box with the title "信息：" and one
// OK button. Any thread.
#pragma once

#include "platform/forms.h"

#include <string_view>

namespace dialogs {

inline void tell_user(std::string_view gbk_text) { platform::forms::message_box(gbk_text, "信息："); }

}  // namespace dialogs
