// What the data store's own files share: the objects behind Connection and RecordSet.
#pragma once

#include "community/datastore.h"

#include <mysql.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace community {

// The library's connection handle; it lives as long as its connection or any record set
// taken from it, whichever ends last.
struct MysqlHandle {
  MYSQL mysql;
  MysqlHandle() { mysql_init(&mysql); }
  ~MysqlHandle() { mysql_close(&mysql); }
  MysqlHandle(const MysqlHandle&) = delete;
  MysqlHandle& operator=(const MysqlHandle&) = delete;
};

// One server of a connection's host text.
struct ServerAddress {
  std::string host;
  unsigned port = 0;  // 0: the library's default
  bool operator==(const ServerAddress&) const = default;
};

// The servers a host text names: "host[:port]" entries separated by commas, in order; an entry
// without a port takes `default_port`. Empty entries are skipped; an entry whose port is not a
// number from 1 to 65535 stays in the list with its whole text as host, so that connecting to it
// fails instead of reaching a server nobody named.
std::vector<ServerAddress> parse_servers(std::string_view hosts, unsigned default_port);

// Where a connection goes, kept so that a lost one can be opened again.
struct ConnectAddress {
  std::vector<ServerAddress> servers;
  std::string user;
  std::string password;
  std::string database;
  std::string server_ca_pem = {};  // empty: plain connections; else TLS checked against this authority
};

// How long one statement of the client waits for a row another session has locked before the
// server gives up on it (1205): set on every session when it opens.
inline constexpr int kLockWaitSeconds = 3;

class Connection {
 public:
  Connection(std::shared_ptr<MysqlHandle> handle, ConnectAddress address);

  // Everything below is guarded by mutex.
  std::shared_ptr<MysqlHandle> handle;  // replaced when the connection is reopened
  mutable std::recursive_mutex mutex;   // one statement (or held block) at a time
  std::string last_statement;
  const std::uint64_t serial;  // tells connections apart in per-thread state
  const ConnectAddress address;
  std::string session_setup;           // sent first on every reopened session
  bool lost = false;                   // the server went away; reopen before the next statement
  int transaction_depth = 0;           // inside db_transaction: a lost session is never replaced
  std::int64_t last_answer_ms = 0;     // when the server last answered
  std::int64_t next_reopen_ms = 0;     // after a failed reopen, no new try before this
  std::size_t server = 0;              // index in address.servers of the session's server
  int lock_wait_s = kLockWaitSeconds;  // the session's innodb_lock_wait_timeout
  std::int64_t lock_deadline_ms = 0;   // inside a transaction's body: when its time is up (0: none)
};

// Opens a library handle speaking GBK on the first server that answers, trying them in order
// from `first` round to the one before it; null when none can be reached. `used` is the index
// of the one that answered.
std::shared_ptr<MysqlHandle> open_handle(const ConnectAddress& address, std::size_t first, std::size_t& used);

// Readies the connection for the next statement: a lost session is replaced by a new one (never
// inside a transaction), an idle one is checked first. False when there is no usable session;
// the statement must then not be sent.
bool prepare_session(Connection* connection);

// Inside a transaction's body: shortens the session's lock wait so that no wait outlasts the
// transaction's time. False, with db_last_error 1205, when that time is up or the setting was
// refused; the statement must then not be sent.
bool fit_lock_wait(Connection* connection);

// The authority's PEM text in a file of its own for as long as the object lives, for the library,
// which reads authorities from files only (on every connect). The file is new, under a name
// nobody else's file has, in the temporary directory; path() is empty when none could be written.
class AuthorityFile {
 public:
  explicit AuthorityFile(std::string_view pem);
  ~AuthorityFile();  // removes the file
  AuthorityFile(const AuthorityFile&) = delete;
  AuthorityFile& operator=(const AuthorityFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Runs a blocking library call through the installed runner (directly without one), keeping
// to the calling thread's silence limit wherever it runs.
void run_blocking(const BlockingCall& call);

// The silence limit of the action running on the calling thread; null when there is none.
DbSilenceLimit::State* action_silence_limit();

// Makes the library's waits on this thread keep to `limit` (null: none) while it lives.
class SilenceLimitUse {
 public:
  explicit SilenceLimitUse(DbSilenceLimit::State* limit);
  ~SilenceLimitUse();
  SilenceLimitUse(const SilenceLimitUse&) = delete;
  SilenceLimitUse& operator=(const SilenceLimitUse&) = delete;

 private:
  DbSilenceLimit::State* previous_;
};

// The library's wait for a socket of its own (installed on every handle): the library's own
// time-out, shortened to what the silence limit of the running call leaves.
int wait_for_server(my_socket socket, my_bool for_reading, int timeout_ms);

// Notes how the server answered a statement.
void note_answer(Connection* connection, unsigned error);

// Milliseconds on a clock that never jumps.
std::int64_t monotonic_ms();

class RecordSet {
 public:
  RecordSet(std::shared_ptr<MysqlHandle> handle, MYSQL_RES* result);
  ~RecordSet();
  RecordSet(const RecordSet&) = delete;
  RecordSet& operator=(const RecordSet&) = delete;

  bool read(int column_index, std::string& value);
  int column_index(std::string_view name) const;
  bool next_row();
  std::uint64_t row_count() const;

 private:
  std::shared_ptr<MysqlHandle> handle_;
  MYSQL_RES* result_;
  MYSQL_ROW_OFFSET last_row_ = nullptr;  // where the last row starts, once the cursor passed it
};

// Overrides what db_last_error tells this thread (after a roll-back that must not hide the
// error that caused it).
void set_last_error(const Connection* connection, unsigned error);

// The texts db_insert and db_update send.
std::string insert_text(std::string_view table, std::string_view assignments);
std::string update_text(std::string_view table, std::string_view assignments, std::string_view condition);

}  // namespace community
