// The program-wide state of the client: the texts and flags every part of the program reads
// and the community connection. The main window owns it with its content and hands it by
// reference to what needs it. Touched on the user-interface thread only.
#pragma once

#include "community/account_session.h"
#include "community/database_address.h"
#include "community/datastore.h"
#include "community/settings_row.h"
#include "platform/window.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace client {

struct ProgramState {
  std::string program_version;
  platform::window::handle main_window_handle = 0;
  std::string restart_leftover;
  community::ConnectionPtr main_connection;
  // Where main_connection goes; set at start-up so that a failed first open can be retried.
  std::optional<community::DatabaseAddress> database_address;
  std::uint32_t last_open_attempt_ms = 0;
  // Run once when an action opens the connection start-up could not: the rest of start-up.
  std::function<void()> finish_startup;

  community::SettingsRow settings;

  // The member who logged in (empty and 0 until then); the member dialogs work on it directly.
  community::AccountSession session;

  // The reader's balance as last read (shared by the member operations) and the last address
  // handed to the desktop.
  std::string reader_balance;
  std::string last_opened_address;
};

// Opens main_connection at the address, which later actions use to try again (start-up).
void open_main_connection(ProgramState& state, const community::DatabaseAddress& address);

// The community connection for a user action. When it could not be opened at start-up it is
// opened now (at most one try a second), so the program works again once the server can be
// reached; a connection that lost its session reopens by itself. Null while unreachable.
community::Connection* main_connection_for_action(ProgramState& state);

}  // namespace client
