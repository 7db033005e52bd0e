// Connections: opening, sending statements one at a time, handing results to the sending thread.
#include "datastore_internal.h"

#include <errmsg.h>

#include <atomic>
#include <optional>
#include <thread>
#include <unordered_map>

namespace community {
namespace {

// Opening a connection and the library's first initialisation are not thread-safe.
std::mutex g_connect_mutex;
std::atomic<std::uint64_t> g_next_serial{1};

std::mutex g_observer_mutex;
std::shared_ptr<const StatementObserver> g_observer;

constexpr unsigned kConnectTimeoutSeconds = 5;
// A server that stops answering in the middle of a statement is given up on after this, or
// sooner when the action's silence limit (DbSilenceLimit) runs out first; each socket read has
// its own limit, so long results still load.
constexpr unsigned kReadWriteTimeoutSeconds = 10;

// What the last statement a thread sent on a connection left for that thread.
struct ThreadSlot {
  RecordSetPtr result;
  unsigned error = 0;
};
// Every thread's slots, by connection serial, in one table under a lock rather than in
// thread_local objects: mingw-w64 runs the destructors of thread_local objects after it has
// freed the thread's storage, so a table destroyed there writes freed memory. The table itself
// is never destroyed: a static object may use or release a connection at process exit. Only a
// thread itself adds, changes or removes its own slots, and the table's nodes do not move, so a
// thread keeps using its slot after the lock is released.
using ThreadSlots = std::unordered_map<std::uint64_t, ThreadSlot>;
struct SlotTable {
  std::mutex mutex;
  std::unordered_map<std::thread::id, ThreadSlots> threads;
};
SlotTable& slot_table() {
  static auto* const table = new SlotTable();
  return *table;
}

// Drops the ending thread's slots (their results go outside the lock).
void release_thread_slots() {
  ThreadSlots released;
  SlotTable& table = slot_table();
  std::lock_guard lock(table.mutex);
  const auto it = table.threads.find(std::this_thread::get_id());
  if (it == table.threads.end()) return;
  released.swap(it->second);
  table.threads.erase(it);
}

// Releases the thread's slots when the thread ends. Its destructor reads nothing of the
// object, which may already be freed (see above).
struct ThreadSlotsRelease {
  bool armed = false;
  ThreadSlotsRelease() = default;
  ThreadSlotsRelease(const ThreadSlotsRelease&) = delete;
  ThreadSlotsRelease& operator=(const ThreadSlotsRelease&) = delete;
  ~ThreadSlotsRelease() { release_thread_slots(); }
};
thread_local ThreadSlotsRelease t_release_slots;

ThreadSlots* this_thread_slots(bool create) {
  SlotTable& table = slot_table();
  std::lock_guard lock(table.mutex);
  const auto id = std::this_thread::get_id();
  auto it = table.threads.find(id);
  if (it == table.threads.end()) {
    if (!create) return nullptr;
    t_release_slots.armed = true;  // the thread's first slot: its release is due when it ends
    it = table.threads.emplace(id, ThreadSlots()).first;
  }
  return &it->second;
}

// This thread's slot for the connection.
ThreadSlot& slot_for(const Connection* connection) { return (*this_thread_slots(true))[connection->serial]; }

ThreadSlot* find_slot(const Connection* connection) {
  ThreadSlots* slots = this_thread_slots(false);
  if (slots == nullptr) return nullptr;
  const auto it = slots->find(connection->serial);
  return it == slots->end() ? nullptr : &it->second;
}

void notify_observer(const Connection* connection, std::string_view statement, bool accepted) {
  std::shared_ptr<const StatementObserver> observer;
  {
    std::lock_guard lock(g_observer_mutex);
    observer = g_observer;
  }
  if (observer) (*observer)(connection, statement, accepted);
}

// An unconnected handle set to GBK, for escaping values when there is no connection.
MYSQL* detached_gbk_handle() {
  static const std::unique_ptr<MysqlHandle> handle = [] {
    std::lock_guard lock(g_connect_mutex);
    auto h = std::make_unique<MysqlHandle>();
    h->mysql.charset = mariadb_get_charset_by_name("gbk");
    return h;
  }();
  return &handle->mysql;
}

// Makes the handle speak TLS only, with the server's certificate checked against the authority
// (read from its file when connecting) and the host name it was reached by: a server that offers
// no TLS (or a man in the middle who hides it), and one whose certificate another authority
// signed, are refused, never used in plain text. False when the authority has no file.
bool require_tls(MYSQL* mysql, const AuthorityFile& authority) {
  if (authority.path().empty()) return false;
  const my_bool on = 1;
  return mysql_options(mysql, MYSQL_OPT_SSL_CA, authority.path().c_str()) == 0 &&
         mysql_options(mysql, MYSQL_OPT_SSL_ENFORCE, &on) == 0 &&
         mysql_options(mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on) == 0;
}

// A library handle speaking GBK on one server; null when it cannot be reached.
std::shared_ptr<MysqlHandle> open_server(const ConnectAddress& address, const ServerAddress& server) {
  std::shared_ptr<MysqlHandle> opened;
  run_blocking([&] {
    std::lock_guard lock(g_connect_mutex);
    auto handle = std::make_shared<MysqlHandle>();
    MYSQL* mysql = &handle->mysql;
    const unsigned connect_timeout = kConnectTimeoutSeconds;
    const unsigned io_timeout = kReadWriteTimeoutSeconds;
    const my_bool no_reconnect = 0;
    const unsigned no_local_files = 0;
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "gbk");
    mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &connect_timeout);
    mysql_options(mysql, MYSQL_OPT_READ_TIMEOUT, &io_timeout);
    mysql_options(mysql, MYSQL_OPT_WRITE_TIMEOUT, &io_timeout);
    // Every wait for the server keeps to the silence limit of the action it is made for.
    mysql_optionsv(mysql, MARIADB_OPT_IO_WAIT, &wait_for_server);
    // The library's own reconnection would replay a statement whose answer was lost.
    mysql_options(mysql, MYSQL_OPT_RECONNECT, &no_reconnect);
    // A server (or whoever stands in for it) that answers with a request for a local file gets
    // none: the client never loads data from files.
    mysql_options(mysql, MYSQL_OPT_LOCAL_INFILE, &no_local_files);
    // A row another session keeps locked holds a statement for seconds, not the server's 50.
    const std::string lock_wait = "SET SESSION innodb_lock_wait_timeout=" + std::to_string(kLockWaitSeconds);
    mysql_options(mysql, MYSQL_INIT_COMMAND, lock_wait.c_str());
    // The authority's file lives while the library connects, which is when it reads it.
    std::optional<AuthorityFile> authority;
    if (!address.server_ca_pem.empty()) {
      authority.emplace(address.server_ca_pem);
      if (!require_tls(mysql, *authority)) return;
    }
    const char* database = address.database.empty() ? nullptr : address.database.c_str();
    if (mysql_real_connect(mysql, server.host.c_str(), address.user.c_str(), address.password.c_str(), database,
                           server.port, nullptr, 0)) {
      opened = std::move(handle);
    }
  });
  return opened;
}

// What one statement left: whether the server accepted it, its stored result, its error.
struct StatementAnswer {
  bool accepted = false;
  MYSQL_RES* result = nullptr;
  unsigned error = 0;
};

// Sends the statement and takes its whole result over, so that the connection is free for the
// next statement.
StatementAnswer send_statement(MYSQL* mysql, std::string_view statement) {
  StatementAnswer answer;
  run_blocking([&] {
    answer.accepted = mysql_real_query(mysql, statement.data(), statement.size()) == 0;
    if (answer.accepted) {
      answer.result = mysql_store_result(mysql);
      // A result was due but could not be transferred.
      if (!answer.result && mysql_field_count(mysql) != 0) answer.accepted = false;
    }
    answer.error = answer.accepted ? 0 : mysql_errno(mysql);
  });
  return answer;
}

}  // namespace

Connection::Connection(std::shared_ptr<MysqlHandle> h, ConnectAddress where)
    : handle(std::move(h)),
      serial(g_next_serial.fetch_add(1)),
      address(std::move(where)),
      last_answer_ms(monotonic_ms()) {}

// A result another thread has not taken yet stays with that thread until it exits; record sets
// keep the library handle alive, so none of them is left dangling.
void ConnectionDeleter::operator()(Connection* connection) const {
  if (!connection) return;
  if (ThreadSlots* slots = this_thread_slots(false)) slots->erase(connection->serial);
  delete connection;
}

ConnectionPtr db_connect(std::string_view host, std::string_view user, std::string_view password,
                         std::string_view database, unsigned port, std::string_view server_ca_pem) {
  ConnectAddress address{parse_servers(host, port), std::string(user), std::string(password), std::string(database),
                         std::string(server_ca_pem)};
  std::size_t server = 0;
  std::shared_ptr<MysqlHandle> handle = open_handle(address, 0, server);
  if (!handle) return nullptr;
  auto* connection = new Connection(std::move(handle), std::move(address));
  connection->server = server;
  return ConnectionPtr(connection);
}

std::shared_ptr<MysqlHandle> open_handle(const ConnectAddress& address, std::size_t first, std::size_t& used) {
  const std::size_t count = address.servers.size();
  for (std::size_t i = 0; i < count; ++i) {
    used = (first + i) % count;
    if (std::shared_ptr<MysqlHandle> handle = open_server(address, address.servers[used])) return handle;
  }
  return nullptr;
}

bool db_execute(Connection* connection, std::string_view statement) {
  if (!connection) return false;
  statement = statement.substr(0, statement.find('\0'));
  ConnectionLock lock(connection->mutex);
  ThreadSlot& slot = slot_for(connection);
  slot.result.reset();
  bool accepted = prepare_session(connection);
  if (!accepted) {
    slot.error = CR_SERVER_GONE_ERROR;  // not sent: there is no session to send it on
  } else if (!fit_lock_wait(connection)) {
    accepted = false;  // not sent: the transaction's time is up
  } else {
    // The handle goes with the call: work run while this thread waits may reopen the connection.
    const std::shared_ptr<MysqlHandle> handle = connection->handle;
    const StatementAnswer answer = send_statement(&handle->mysql, statement);
    accepted = answer.accepted;
    if (answer.result) slot.result.reset(new RecordSet(handle, answer.result));
    slot.error = answer.error;
    note_answer(connection, slot.error);
  }
  connection->last_statement.assign(statement);
  notify_observer(connection, statement, accepted);
  return accepted;
}

RecordSetPtr db_get_record_set(Connection* connection) {
  if (!connection) return nullptr;
  ThreadSlot* slot = find_slot(connection);
  return slot ? std::move(slot->result) : nullptr;
}

bool db_insert(Connection* connection, std::string_view table, std::string_view assignments) {
  return connection && db_execute(connection, insert_text(table, assignments));
}

bool db_update(Connection* connection, std::string_view table, std::string_view assignments,
               std::string_view condition) {
  return connection && db_execute(connection, update_text(table, assignments, condition));
}

std::string insert_text(std::string_view table, std::string_view assignments) {
  std::string text = "insert into ";
  text.append(table).append(" set ").append(assignments);
  return text;
}

std::string update_text(std::string_view table, std::string_view assignments, std::string_view condition) {
  std::string text = "update ";
  text.append(table).append(" set ").append(assignments);
  if (!condition.empty()) text.append(" where ").append(condition);
  return text;
}

std::string db_escape(const Connection* connection, std::string_view value) {
  std::string escaped(value.size() * 2 + 1, '\0');
  unsigned long length;
  if (connection) {
    ConnectionLock lock(connection->mutex);
    length = mysql_real_escape_string(&connection->handle->mysql, escaped.data(), value.data(), value.size());
  } else {
    length = mysql_real_escape_string(detached_gbk_handle(), escaped.data(), value.data(), value.size());
  }
  if (length == static_cast<unsigned long>(-1)) return {};
  escaped.resize(length);
  return escaped;
}

ConnectionLock db_lock(Connection* connection) {
  return connection ? ConnectionLock(connection->mutex) : ConnectionLock();
}

unsigned db_last_error(const Connection* connection) {
  if (!connection) return 0;
  const ThreadSlot* slot = find_slot(connection);
  return slot ? slot->error : 0;
}

void set_last_error(const Connection* connection, unsigned error) { slot_for(connection).error = error; }

std::string db_last_statement(const Connection* connection) {
  if (!connection) return {};
  ConnectionLock lock(connection->mutex);
  return connection->last_statement;
}

void db_set_statement_observer(StatementObserver observer) {
  std::lock_guard lock(g_observer_mutex);
  g_observer = observer ? std::make_shared<const StatementObserver>(std::move(observer)) : nullptr;
}

}  // namespace community
