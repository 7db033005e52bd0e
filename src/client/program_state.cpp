#include "client/program_state.h"

#include "platform/services.h"

#include <utility>

namespace client {

ProgramState& program_state() {
  static ProgramState state;
  return state;
}

namespace {

void connect_main(ProgramState& state) {
  state.main_connection = community::connect(*state.database_address);
  state.last_open_attempt_ms = platform::services::milliseconds_since_start();
}

}  // namespace

void open_main_connection(const community::DatabaseAddress& address) {
  ProgramState& state = program_state();
  state.database_address = address;
  connect_main(state);
}

community::Connection* main_connection_for_action() {
  constexpr std::uint32_t kRetryPauseMs = 1000;
  ProgramState& state = program_state();
  const std::uint32_t since_last_try = platform::services::milliseconds_since_start() - state.last_open_attempt_ms;
  if (!state.main_connection && state.database_address &&
      (state.last_open_attempt_ms == 0 || since_last_try >= kRetryPauseMs)) {
    connect_main(state);
    if (state.main_connection && state.finish_startup) std::exchange(state.finish_startup, nullptr)();
  }
  return state.main_connection.get();
}

void reset_program_state() { program_state() = ProgramState{}; }

}  // namespace client
