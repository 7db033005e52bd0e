/*
 * Keeps the main database connection: it is opened once from an address, and reopened on demand
 * when an action needs it. A reopen is attempted at most once a second. A successful reopen also
 * runs the pending start-up routine.
 */
#include "client/program_state.h"

#include "platform/services.h"

#include <utility>

namespace client {

namespace {

void connect_main(ProgramState& state) {
  state.main_connection = community::connect(*state.database_address);
  state.last_open_attempt_ms = platform::services::milliseconds_since_start();
}

}  // namespace

void open_main_connection(ProgramState& state, const community::DatabaseAddress& address) {
  state.database_address = address;
  connect_main(state);
}

community::Connection* main_connection_for_action(ProgramState& state) {
  constexpr std::uint32_t kRetryPauseMs = 1000;
  const std::uint32_t since_last_try = platform::services::milliseconds_since_start() - state.last_open_attempt_ms;
  // A reopen is tried only with an address and no connection, and on the first try or once 1000 ms
  // have passed since the last try.
  if (!state.main_connection && state.database_address &&
      (state.last_open_attempt_ms == 0 || since_last_try >= kRetryPauseMs)) {
    connect_main(state);
    // std::exchange clears finish_startup before calling it, so the routine runs at most once.
    if (state.main_connection && state.finish_startup) std::exchange(state.finish_startup, nullptr)();
  }
  return state.main_connection.get();
}

}  // namespace client
