#include "client/program_state.h"

#include "platform/services.h"

#include <utility>

namespace client {

ProgramState& program_state() {
  static ProgramState state;
  return state;
}

Connection* main_connection_for_action() {
  constexpr std::uint32_t kRetryPauseMs = 1000;
  ProgramState& state = program_state();
  if (!state.main_connection && state.database_address) {
    const std::uint32_t now = platform::services::milliseconds_since_start();
    if (state.last_open_attempt_ms == 0 || now - state.last_open_attempt_ms >= kRetryPauseMs) {
      state.main_connection = connect(*state.database_address);
      state.last_open_attempt_ms = platform::services::milliseconds_since_start();
      if (state.main_connection && state.finish_startup) std::exchange(state.finish_startup, nullptr)();
    }
  }
  return state.main_connection.get();
}

void reset_program_state() { program_state() = ProgramState{}; }

}  // namespace client
