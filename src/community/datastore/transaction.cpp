// One SERIALIZABLE transaction around a caller's statements, run again when the server broke it
// off before its COMMIT.
#include "datastore_internal.h"

#include <errmsg.h>
#include <mysqld_error.h>

#include <algorithm>
#include <random>

#include <time.h>

namespace community {
namespace {

bool begin(Connection* connection) {
  return db_execute(connection, "SET TRANSACTION ISOLATION LEVEL SERIALIZABLE") &&
         db_execute(connection, "START TRANSACTION");
}

// Marks the statements between begin and end as one transaction's: a lost session is then
// reported, never replaced underneath it.
class TransactionScope {
 public:
  explicit TransactionScope(Connection* connection) : connection_(connection) { ++connection_->transaction_depth; }
  ~TransactionScope() { --connection_->transaction_depth; }
  TransactionScope(const TransactionScope&) = delete;
  TransactionScope& operator=(const TransactionScope&) = delete;

 private:
  Connection* connection_;
};

// Clients that deadlocked on the same rows would meet again if they retried at once: each waits
// a random, growing while, with the connection released meanwhile.
void back_off(ConnectionLock& lock, int attempt) {
  thread_local std::minstd_rand random(static_cast<unsigned>(monotonic_ms()) ^
                                       static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&random)));
  const int longest_ms = std::min(5 << attempt, 160);
  const int wait_ms = 1 + static_cast<int>(random() % static_cast<unsigned>(longest_ms));
  lock.unlock();
  // Through the runner like the library's calls: a waiting user-interface thread keeps painting.
  run_blocking([wait_ms] {
    const timespec pause{0, static_cast<long>(wait_ms) * 1000000L};
    nanosleep(&pause, nullptr);
  });
  lock.lock();
}

enum class AttemptEnd { committed, unconfirmed, rolled_back };

AttemptEnd attempt_once(Connection* connection, const std::function<TransactionEnd()>& body) {
  TransactionScope scope(connection);
  if (begin(connection) && body() == TransactionEnd::commit) {
    if (db_execute(connection, "COMMIT")) return AttemptEnd::committed;
    // The COMMIT was sent and its answer lost: the server may have carried it out.
    if (db_error_loses_session(db_last_error(connection))) return AttemptEnd::unconfirmed;
  }
  const unsigned error = db_last_error(connection);
  // A lost session took its transaction with it; there is nothing left to roll back.
  if (!connection->lost) db_execute(connection, "ROLLBACK");
  set_last_error(connection, error);
  return AttemptEnd::rolled_back;
}

}  // namespace

bool db_error_breaks_transaction(unsigned error) {
  return error == ER_LOCK_DEADLOCK /* 1213 */ || error == ER_CHECKREAD /* 1020 */ || db_error_loses_session(error);
}

TransactionResult db_transaction(Connection* connection, const std::function<TransactionEnd()>& body, int attempts) {
  if (!connection || !body) return TransactionResult::rolled_back;
  ConnectionLock lock = db_lock(connection);
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (attempt > 0) back_off(lock, attempt);
    if (!prepare_session(connection)) {
      set_last_error(connection, CR_SERVER_GONE_ERROR);
      return TransactionResult::abandoned;
    }
    switch (attempt_once(connection, body)) {
      case AttemptEnd::committed: return TransactionResult::committed;
      case AttemptEnd::unconfirmed: return TransactionResult::unconfirmed;
      case AttemptEnd::rolled_back:
        if (!db_error_breaks_transaction(db_last_error(connection))) return TransactionResult::rolled_back;
        break;
    }
  }
  return TransactionResult::abandoned;
}

}  // namespace community
