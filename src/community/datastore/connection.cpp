// Connections: opening, sending statements one at a time, handing results to the sending thread.
#include "datastore_internal.h"

#include <errmsg.h>

#include <atomic>
#include <unordered_map>

namespace community {
namespace {

// Opening a connection and the library's first initialisation are not thread-safe.
std::mutex g_connect_mutex;
std::atomic<std::uint64_t> g_next_serial{1};

std::mutex g_observer_mutex;
std::shared_ptr<const StatementObserver> g_observer;

constexpr unsigned kConnectTimeoutSeconds = 5;
// A server that stops answering in the middle of a statement is given up on after this. A click
// waits for its statements, so this bounds how long a silent server holds up the click's
// handler; each socket read has its own limit, so long results still load.
constexpr unsigned kReadWriteTimeoutSeconds = 10;

// What the last statement a thread sent on a connection left for that thread.
struct ThreadSlot {
  RecordSetPtr result;
  unsigned error = 0;
};
// Whether this thread's slot table exists yet or still: a static object that uses or releases a
// connection at process exit comes after the thread's own objects are gone. A plain value
// outlives them.
enum class TableState { unborn, alive, gone };
thread_local TableState t_slots_state = TableState::unborn;
struct SlotTable : std::unordered_map<std::uint64_t, ThreadSlot> {
  SlotTable() { t_slots_state = TableState::alive; }
  ~SlotTable() { t_slots_state = TableState::gone; }
};
thread_local SlotTable t_slots;

// This thread's slot for the connection; once the thread's table is gone, a spare slot (left
// allocated on purpose: nothing may be destroyed that late).
ThreadSlot& slot_for(const Connection* connection) {
  if (t_slots_state != TableState::gone) return t_slots[connection->serial];
  static ThreadSlot* const spare = new ThreadSlot();
  return *spare;
}

ThreadSlot* find_slot(const Connection* connection) {
  if (t_slots_state != TableState::alive) return nullptr;
  const auto it = t_slots.find(connection->serial);
  return it == t_slots.end() ? nullptr : &it->second;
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
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "gbk");
    mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &connect_timeout);
    mysql_options(mysql, MYSQL_OPT_READ_TIMEOUT, &io_timeout);
    mysql_options(mysql, MYSQL_OPT_WRITE_TIMEOUT, &io_timeout);
    // The library's own reconnection would replay a statement whose answer was lost.
    mysql_options(mysql, MYSQL_OPT_RECONNECT, &no_reconnect);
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
  if (t_slots_state == TableState::alive) t_slots.erase(connection->serial);
  delete connection;
}

ConnectionPtr db_connect(std::string_view host, std::string_view user, std::string_view password,
                         std::string_view database, unsigned port) {
  ConnectAddress address{parse_servers(host, port), std::string(user), std::string(password), std::string(database)};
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
