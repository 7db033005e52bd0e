// The community data store: the only code that talks to the database library.
//
// Every community operation is SQL text sent on a connection; values come back as GBK text.
// Connections and record sets are owned objects (null = none); every operation on a null one
// answers false or null without contacting anything and leaves the caller's variables as they
// were. Nothing here shows a message or throws.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace community {

class Connection;
class RecordSet;

struct ConnectionDeleter {
  void operator()(Connection* connection) const;
};
struct RecordSetDeleter {
  void operator()(RecordSet* record_set) const;
};
using ConnectionPtr = std::unique_ptr<Connection, ConnectionDeleter>;
using RecordSetPtr = std::unique_ptr<RecordSet, RecordSetDeleter>;

// ---- The eight operations -------------------------------------------------------------------

// Opens a connection that speaks GBK; port 0 is the library's default. `host` may name several
// servers that stand in for one another (the nodes of a cluster): "host[:port]" entries
// separated by commas, an entry without a port taking `port`. The connection goes to the first
// that answers. Null on any failure, within a few seconds per server that cannot be reached.
// Calls are serialised.
// With `server_ca_pem` (an authority's certificate, PEM) every session speaks TLS, and a server
// counts as reached only when it offers TLS and its certificate chains to that authority and
// names the host it was reached by; any other server is refused like one that does not answer.
// Empty: plain sessions.
ConnectionPtr db_connect(std::string_view host, std::string_view user, std::string_view password,
                         std::string_view database, unsigned port = 0, std::string_view server_ca_pem = {});

// Sends the text up to its first zero byte; true when the server accepted it. The statement's
// result (if any) is kept for db_get_record_set of the same thread.
bool db_execute(Connection* connection, std::string_view statement);

// The result of the last statement this thread executed on the connection, handed over to the
// caller; null for a null connection or a statement without result.
RecordSetPtr db_get_record_set(Connection* connection);

// Reads a column of the row under the cursor without moving it (past the end: the last row).
// SQL NULL reads as the empty text. False, with `value` unchanged, for a null record set, an
// unknown column (names compare byte for byte) or a record set without rows.
bool db_read_field(RecordSet* record_set, std::string_view column, std::string& value);
bool db_read_column(RecordSet* record_set, int column_index, std::string& value);

// Moves the cursor one row on; true when there was a row to pass over.
bool db_next_row(RecordSet* record_set);

// "insert into " + table + " set " + assignments
bool db_insert(Connection* connection, std::string_view table, std::string_view assignments);
// "update " + table + " set " + assignments [+ " where " + condition]
bool db_update(Connection* connection, std::string_view table, std::string_view assignments,
               std::string_view condition);

// ---- Beyond the eight: escaping, serialisation, diagnostics ---------------------------------

// The value escaped for a quoted literal with the library's escaping function on this
// connection (its character set, GBK). A null connection escapes as a GBK connection would.
std::string db_escape(const Connection* connection, std::string_view value);

// Holds the connection for one caller: statements of other threads wait until it is released.
// Every operation takes the lock itself; hold it to keep several statements together (a
// transaction). Recursive, so operations may be called while holding it. Empty for null.
using ConnectionLock = std::unique_lock<std::recursive_mutex>;
ConnectionLock db_lock(Connection* connection);

// The server's error number for the last statement this thread sent on the connection
// (0 = accepted). Lets callers tell a deadlock (1213) from a refusal.
unsigned db_last_error(const Connection* connection);

// The number of rows of a record set (0 for null): for callers that walk every row.
std::uint64_t db_row_count(const RecordSet* record_set);

// The last statement text sent on the connection (empty before the first and for null).
std::string db_last_statement(const Connection* connection);

// Runs one blocking call into the database library (connecting, a statement with the transfer
// of its result, a ping) and returns once it has finished. The default runs it directly. A
// program whose user-interface thread sends statements installs one that runs the call on a
// worker while that thread keeps its windows alive. Only the library's work goes through it:
// locks, results (kept for db_get_record_set of the calling thread), errors and the observer
// stay with the calling thread, which holds the connection for the whole call.
// A runner may let the calling thread handle other work while it waits. That work may send
// statements itself, on the same connection too, as long as the runner finishes calls in the
// order they were handed over (the connection lock is recursive, and each call takes the
// library handle it works on with it); it must not open a transaction there, whose statements
// would mix with the waiting caller's.
using BlockingCall = std::function<void()>;
using BlockingCallRunner = std::function<void(const BlockingCall& call)>;
// An empty function restores the default.
void db_set_blocking_call_runner(BlockingCallRunner runner);
// Runs another blocking call of the community layer (a web request) the same way, so that it
// leaves the user-interface thread as the library's calls do.
void db_run_blocking(const BlockingCall& call);
// How long a member action waits at most for a server that says nothing.
inline constexpr int kDbSilenceLimitMs = 10'000;

// While one lives on a thread, every wait of the library's calls made from that thread (on
// whichever thread the runner puts them) ends once the server has said nothing for `limit_ms`,
// counted from the limit's start and from the server's last answer. A silent server then costs
// the action that long in total, the reconnection and the other servers of the list included;
// a long result that keeps coming is not cut. An inner limit leaves the outer one in force.
class DbSilenceLimit {
 public:
  explicit DbSilenceLimit(int limit_ms = kDbSilenceLimitMs);
  ~DbSilenceLimit();
  DbSilenceLimit(const DbSilenceLimit&) = delete;
  DbSilenceLimit& operator=(const DbSilenceLimit&) = delete;

  struct State;

 private:
  std::unique_ptr<State> state_;  // null when an outer limit is in force
};

// Readies the calling thread for the library's calls and releases what the library keeps for it:
// for a thread that runs calls on behalf of others.
void db_thread_begin();
void db_thread_end();

// Sees every statement text sent on any connection, with whether the server accepted it.
// Called on the sending thread while that connection is held. An empty function removes it.
using StatementObserver = std::function<void(const Connection* connection, std::string_view statement, bool accepted)>;
void db_set_statement_observer(StatementObserver observer);

// Outcome of a transaction body: keep its changes or drop them.
enum class TransactionEnd { commit, roll_back };

// How a transaction ended. `rolled_back`: the body decided so, or a statement was refused in a
// way another run cannot help. `abandoned`: every run was broken off (deadlocks, lost sessions)
// or no session could be had; nothing was kept. `unconfirmed`: the COMMIT was sent but its
// answer was lost with the session, so the changes may or may not have been kept; the
// transaction is not run again.
enum class TransactionResult { committed, rolled_back, abandoned, unconfirmed };

// Runs `body` as one SERIALIZABLE transaction holding the connection. When a statement of the
// body fails with a deadlock (1213), a changed record (1020), a lock wait that timed out (1205)
// or a lost session, everything is rolled back and, after a short random pause, the body runs
// again (on a new session if the old one was lost), at most `attempts` times and all runs within
// 10 s: every session waits at most 3 s for a row another session has locked, and less where
// the 10 s would be passed, so a lock held elsewhere ends the transaction as abandoned with
// db_last_error 1205 after at most 10 s. The body returns roll_back when one of its
// statements failed (db_last_error then tells whether another run may help) or when it decides
// not to go on. After a roll-back db_last_error tells why.
// The observer sees the transaction's own statements (START TRANSACTION, COMMIT, ROLLBACK) too.
TransactionResult db_transaction(Connection* connection, const std::function<TransactionEnd()>& body,
                                 int attempts = 10);

// ---- Sessions -------------------------------------------------------------------------------
// A connection survives the server's restarts and cut connections: when its session was lost
// (or an idle one no longer answers), a new session is opened before the next statement, on the
// next of its servers that answers, except inside db_transaction, whose statements never leave
// their transaction. A cluster node that refuses statements because it is cut off from the
// others (1047) is left the same way.
// A statement whose answer was lost is never sent again; it is reported as failed (2006/2013).
// When the server cannot be reached, statements fail at once for about a second before the
// next attempt to reopen.

// A statement sent first on every new session of this connection (for example a session
// variable the caller relies on); empty for none.
void db_set_session_setup(Connection* connection, std::string_view statement);

// Errors after which the server has dropped the whole transaction (deadlock, changed record, lost
// session): running it again may succeed.
bool db_error_breaks_transaction(unsigned error);
// Errors that mean the session is gone: the server died, restarted or cut the connection.
bool db_error_loses_session(unsigned error);
// Whether the server took part in the connection's last failure: it ran the statement (and the
// row or column was missing) or refused it. Not when it could not be reached or the session is gone.
bool db_server_answered(const Connection* connection);

// ---- Text and integer, as the callers convert them ------------------------------------------

// The leading decimal integer of the text, as C atoi reads it (white space, optional sign,
// digits); 0 without one. Values beyond 64 bits saturate.
std::int64_t text_to_int(std::string_view text);
// Plain decimal.
std::string int_to_text(std::int64_t number);
// a + b, or nothing when the sum leaves the 64-bit range: every balance or counter read from the
// database goes through it before a changed value is written back.
std::optional<std::int64_t> checked_sum(std::int64_t a, std::int64_t b);

}  // namespace community
