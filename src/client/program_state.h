// The program-wide state of the client: the texts and flags every part of the program reads
// and the way to the community. The main window owns it with its content and hands it by
// reference to what needs it. Touched on the user-interface thread only.
#pragma once

#include "community/account_session.h"
#include "community/community.h"
#include "community/settings_row.h"
#include "platform/window.h"

#include <memory>
#include <string>

namespace client {

struct ProgramState {
  std::string program_version;
  platform::window::handle main_window_handle = 0;
  std::string restart_leftover;
  // Every request to the community goes through it.
  std::unique_ptr<community::Community> community;

  community::SettingsRow settings;

  // The member who logged in (empty and 0 until then); the member dialogs work on it directly.
  community::AccountSession session;

  // The reader's balance as last read (shared by the member operations) and the last address
  // handed to the desktop.
  std::string reader_balance;
  std::string last_opened_address;
};

}  // namespace client
