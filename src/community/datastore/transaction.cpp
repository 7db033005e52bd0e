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

// Every run of one transaction together, waits for locks and pauses between runs included: a
// member's click that cannot get its rows says so after this, whatever another session holds.
constexpr std::int64_t kTransactionBudgetMs = 10000;
// A wait shorter than this is not worth starting (the server counts whole seconds).
constexpr std::int64_t kShortestLockWaitMs = 1000;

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

// Gives the body's statements the transaction's deadline; COMMIT and ROLLBACK go without one.
class LockDeadline {
 public:
  LockDeadline(Connection* connection, std::int64_t deadline_ms) : connection_(connection) {
    connection_->lock_deadline_ms = deadline_ms;
  }
  ~LockDeadline() { connection_->lock_deadline_ms = 0; }
  LockDeadline(const LockDeadline&) = delete;
  LockDeadline& operator=(const LockDeadline&) = delete;

 private:
  Connection* connection_;
};

// The body's statements within the deadline; true when it asks for the commit.
bool run_body(Connection* connection, const std::function<TransactionEnd()>& body, std::int64_t deadline_ms) {
  LockDeadline deadline(connection, deadline_ms);
  return begin(connection) && body() == TransactionEnd::commit;
}

enum class AttemptEnd { committed, unconfirmed, rolled_back };

AttemptEnd attempt_once(Connection* connection, const std::function<TransactionEnd()>& body, std::int64_t deadline_ms) {
  TransactionScope scope(connection);
  if (run_body(connection, body, deadline_ms)) {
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

bool fit_lock_wait(Connection* connection) {
  if (connection->lock_deadline_ms == 0) return true;
  const std::int64_t left_ms = connection->lock_deadline_ms - monotonic_ms();
  if (left_ms < kShortestLockWaitMs) {
    set_last_error(connection, ER_LOCK_WAIT_TIMEOUT);
    return false;
  }
  const int wait_s = static_cast<int>(std::min<std::int64_t>(kLockWaitSeconds, left_ms / 1000));
  if (wait_s == connection->lock_wait_s) return true;
  // A setting of the session, not a statement of the caller's: the observer does not see it.
  const std::string setting = "SET SESSION innodb_lock_wait_timeout=" + std::to_string(wait_s);
  const std::shared_ptr<MysqlHandle> handle = connection->handle;
  unsigned error = 0;
  run_blocking([&] {
    if (mysql_real_query(&handle->mysql, setting.data(), setting.size()) != 0) error = mysql_errno(&handle->mysql);
  });
  note_answer(connection, error);
  if (error != 0) {
    set_last_error(connection, error);
    return false;
  }
  connection->lock_wait_s = wait_s;
  return true;
}

bool db_error_breaks_transaction(unsigned error) {
  return error == ER_LOCK_DEADLOCK /* 1213 */ || error == ER_CHECKREAD /* 1020 */ || db_error_loses_session(error);
}

TransactionResult db_transaction(Connection* connection, const std::function<TransactionEnd()>& body, int attempts) {
  if (!connection || !body) return TransactionResult::rolled_back;
  ConnectionLock lock = db_lock(connection);
  const std::int64_t deadline_ms = monotonic_ms() + kTransactionBudgetMs;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (attempt > 0) {
      back_off(lock, attempt);
      if (deadline_ms - monotonic_ms() < kShortestLockWaitMs) break;  // db_last_error: the last run's
    }
    if (!prepare_session(connection)) {
      set_last_error(connection, CR_SERVER_GONE_ERROR);
      return TransactionResult::abandoned;
    }
    switch (attempt_once(connection, body, deadline_ms)) {
      case AttemptEnd::committed: return TransactionResult::committed;
      case AttemptEnd::unconfirmed: return TransactionResult::unconfirmed;
      case AttemptEnd::rolled_back: {
        const unsigned error = db_last_error(connection);
        // A row another session held past the lock wait may be free on the next run.
        if (!db_error_breaks_transaction(error) && error != ER_LOCK_WAIT_TIMEOUT) return TransactionResult::rolled_back;
        break;
      }
    }
  }
  return TransactionResult::abandoned;
}

}  // namespace community
