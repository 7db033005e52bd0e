// Keeping a connection usable across server restarts and cut connections. A lost session is
// replaced before the next statement, never in the middle of a transaction, and no statement
// is ever sent twice: one whose answer was lost may have been carried out.
#include "datastore_internal.h"

#include <errmsg.h>
#include <mysqld_error.h>

#include <time.h>

namespace community {
namespace {

// An idle session may have died unnoticed (server restarted): it is checked before use.
constexpr std::int64_t kIdleBeforeCheckMs = 1000;
// After a failed reopen the following statements fail at once instead of each waiting for the
// connect time-out; the next user action tries again.
constexpr std::int64_t kReopenPauseMs = 1000;

// Sends the caller's session setup on a new session; false when the session is unusable.
bool run_session_setup(Connection* connection) {
  if (connection->session_setup.empty()) return true;
  const std::shared_ptr<MysqlHandle> handle = connection->handle;
  const std::string setup = connection->session_setup;
  bool accepted = false;
  run_blocking([&] {
    accepted = mysql_real_query(&handle->mysql, setup.data(), setup.size()) == 0;
    if (!accepted) return;
    if (MYSQL_RES* result = mysql_store_result(&handle->mysql)) mysql_free_result(result);
  });
  return accepted;
}

// A new session on the next server of the connection's list that answers (with one server: the
// same one again), so that a client whose server died moves on to another.
bool reopen(Connection* connection) {
  const std::int64_t now = monotonic_ms();
  if (now < connection->next_reopen_ms) return false;
  std::size_t server = connection->server;
  std::shared_ptr<MysqlHandle> handle = open_handle(connection->address, connection->server + 1, server);
  if (!handle) {
    connection->next_reopen_ms = monotonic_ms() + kReopenPauseMs;
    return false;
  }
  connection->handle = std::move(handle);  // record sets keep the old handle while they live
  connection->lock_wait_s = kLockWaitSeconds;  // as every new session starts
  connection->server = server;
  connection->lost = false;
  connection->last_answer_ms = monotonic_ms();
  if (!run_session_setup(connection)) {
    connection->lost = true;
    return false;
  }
  return true;
}

}  // namespace

std::int64_t monotonic_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool db_error_loses_session(unsigned error) {
  switch (error) {
    case CR_SERVER_GONE_ERROR:     // 2006
    case CR_SERVER_LOST:           // 2013
    case CR_SERVER_LOST_EXTENDED:  // 2055
    case ER_CONNECTION_KILLED:     // 1927
    case ER_SERVER_SHUTDOWN:       // 1053
      return true;
    default: return false;
  }
}

bool db_server_answered(const Connection* connection) {
  if (connection == nullptr) return false;
  const unsigned error = db_last_error(connection);
  const bool client_library_error = error >= CR_MIN_ERROR && error <= CR_MAX_ERROR;  // the server said nothing
  return !client_library_error && !db_error_loses_session(error);
}

void note_answer(Connection* connection, unsigned error) {
  // A cluster node that is up but cut off from the others refuses every statement (1047): its
  // session is given up like a lost one, so that the next statement goes to another server.
  if (db_error_loses_session(error) || error == ER_UNKNOWN_COM_ERROR) {
    connection->lost = true;
  } else {
    connection->last_answer_ms = monotonic_ms();
  }
}

bool prepare_session(Connection* connection) {
  if (connection->transaction_depth > 0) return !connection->lost;
  if (!connection->lost && monotonic_ms() - connection->last_answer_ms >= kIdleBeforeCheckMs) {
    const std::shared_ptr<MysqlHandle> handle = connection->handle;
    int ping = 0;
    run_blocking([&] { ping = mysql_ping(&handle->mysql); });
    if (ping == 0) {
      connection->last_answer_ms = monotonic_ms();
    } else {
      connection->lost = true;
    }
  }
  return !connection->lost || reopen(connection);
}

void db_set_session_setup(Connection* connection, std::string_view statement) {
  if (!connection) return;
  ConnectionLock lock(connection->mutex);
  connection->session_setup.assign(statement.substr(0, statement.find('\0')));
}

}  // namespace community
