// What the member dialogs (log-in, transfer, submission) need from the rest of the program:
// the community, the logged-in member, the member panel and the main window's
// caption and hint line.
#pragma once

#include "community/account_session.h"
#include "community/community.h"

#include <functional>
#include <string>
#include <string_view>

namespace dialogs {

// Handed to each member dialog by the window that opens it. Empty routines do nothing; without
// a community or a session the dialog's button does nothing.
struct MemberContext {
  community::Community* community = nullptr;
  community::AccountSession* session = nullptr;
  std::string program_version{};
  std::function<void()> show_member_panel{};
  std::function<void()> hide_hint_line{};
  std::function<void(std::string_view gbk_caption)> set_main_caption{};
};

}  // namespace dialogs
