#include "ledger_run.h"

#include "ledger_actions.h"
#include "ledger_book.h"
#include "ledger_cluster.h"
#include "ledger_server.h"
#include "ledger_service.h"
#include "service/core/password_hash.h"

#include <sodium.h>
#include "support/test_database.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

namespace ledger {
namespace {

using Clock = std::chrono::steady_clock;
using community::ConnectionPtr;

constexpr const char* kMissingMember = "ghost";
constexpr auto kSnapshotInterval = std::chrono::milliseconds(200);
constexpr auto kReconnectPause = std::chrono::milliseconds(50);

// What the statements of the current operation met on this thread.
struct OperationSignals {
  bool connection_lost = false;
};
thread_local OperationSignals t_signals;

std::mutex g_refusals_mutex;
std::map<unsigned, int> g_refusals;

// Counts refusals by error and notes a lost session, after which the client's connection has a
// new session id.
void observe_statement(const community::Connection* connection, std::string_view, bool accepted) {
  if (accepted) return;
  const unsigned error = community::db_last_error(connection);
  if (community::db_error_loses_session(error)) t_signals.connection_lost = true;
  std::lock_guard lock(g_refusals_mutex);
  ++g_refusals[error];
}

void sleep_for(std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }

std::vector<Member> make_members(const RunSettings& settings) {
  std::vector<Member> members;
  const std::int64_t wealthy = 2 * settings.operations / std::max(1, settings.members) + 20;
  for (int i = 0; i < settings.members; ++i) {
    // Every fifth member starts with 0, 1 or 2 coins: the boundaries of both checks.
    const std::int64_t coins = i % 5 == 0 ? i % 3 : wealthy;
    // Six characters at least, as the service requires of a name that logs in.
    members.push_back({"member" + std::to_string(100 + i), coins});
  }
  return members;
}

// A connection to one node only (session ids and what it holds are that node's), or to every
// node, starting with the given one, moving on to the next when its node fails.
enum class Reach { this_node, any_node };

// Shared by the client, chaos and snapshot threads of one run.
class Run {
 public:
  // Clients connect as members (the deployment account); the chaos, the snapshots and the final
  // check as the administrator.
  Run(const RunSettings& settings, ServerGroup& servers, std::function<ConnectionPtr(int node, Reach reach)> connect,
      std::function<ConnectionPtr(int node, Reach reach)> connect_admin, std::vector<Member> members)
      : settings_(settings),
        servers_(servers),
        connect_(std::move(connect)),
        connect_admin_(std::move(connect_admin)),
        members_(std::move(members)),
        connection_ids_(settings.clients),
        logs_(settings.clients),
        deadline_(Clock::now() + std::chrono::seconds(settings.time_limit_seconds)) {
    for (const Member& member : members_) initial_total_ += member.initial_coins;
  }

  // The clients call the service instead of the database, as the members the tokens name.
  void use_service(ServiceFront* service, std::map<std::string, std::string> tokens) {
    service_ = service;
    tokens_ = std::move(tokens);
  }

  void execute(RunReport& report);

 private:
  bool out_of_time() const { return Clock::now() >= deadline_; }
  void run_client(int index);
  void run_service_client(int index);
  Tagging tagging() const { return service_ ? Tagging::by_session : Tagging::by_operation; }
  void note_session(int index, community::Connection* connection);
  Operation plan(int number, std::mt19937& rng) const;
  bool perform(community::Connection* connection, Operation& op);
  void run_chaos();
  int node_of_client(int index) const { return index % servers_.nodes(); }
  void kill_and_restart(int node);
  void kill_and_restart_later(int node, std::thread& restarter);
  bool cut_random_connection(std::mt19937& rng, std::vector<ConnectionPtr>& admins);
  bool cut_service_session(std::mt19937& rng, std::vector<ConnectionPtr>& admins);
  void kill_instance_and_restart_later(int instance, std::thread& restarter);
  void run_snapshots();
  void note_violation(std::string violation);
  void final_check(RunReport& report);

  const RunSettings& settings_;
  ServerGroup& servers_;
  std::function<ConnectionPtr(int node, Reach reach)> connect_;
  std::function<ConnectionPtr(int node, Reach reach)> connect_admin_;
  std::vector<Member> members_;
  std::int64_t initial_total_ = 0;
  ServiceFront* service_ = nullptr;
  std::map<std::string, std::string> tokens_;  // member -> token, for the service's calls

  std::atomic<int> next_operation_{0};
  std::atomic<bool> clients_done_{false};
  std::atomic<bool> restarting_{false};           // a killed node is being started again
  std::atomic<bool> instance_restarting_{false};  // a killed service instance is
  std::atomic<int> kills_{0}, service_kills_{0}, cuts_{0}, reconnects_{0}, snapshots_{0}, gave_up_on_deadlocks_{0};
  std::vector<std::atomic<std::uint64_t>> connection_ids_;  // session_on_node; 0 while none
  std::vector<std::vector<Operation>> logs_;                // one per client
  std::mutex violations_mutex_;
  Verdict during_run_;
  Clock::time_point deadline_;
};

Operation Run::plan(int number, std::mt19937& rng) const {
  Operation op;
  op.kind = rng() % 2 ? OperationKind::transfer : OperationKind::open;
  op.tag = (op.kind == OperationKind::open ? "O" : "T") + std::to_string(number);
  const std::size_t actor = rng() % members_.size();
  const std::size_t other = (actor + 1 + rng() % (members_.size() - 1)) % members_.size();
  op.actor = members_[actor].account;
  op.counterpart = rng() % 33 == 0 ? kMissingMember : members_[other].account;
  if (op.kind == OperationKind::transfer) {
    // Mostly small amounts; now and then one that may exceed the balance, so that concurrent
    // transfers from one account race for the last coins.
    const std::uint32_t amount = rng() % 10 == 0 ? 1 + rng() % 400 : 1 + rng() % 8;
    op.amount_text = std::to_string(amount);
  }
  return op;
}

// The connection's current session (its id in the low 32 bits, the node's port above), for
// cutting it; 0 when unknown.
std::uint64_t session_id(community::Connection* connection) {
  std::string id, port;
  if (community::db_execute(connection, "SELECT CONNECTION_ID(), @@port")) {
    community::RecordSetPtr row = community::db_get_record_set(connection);
    community::db_read_column(row.get(), 0, id);
    community::db_read_column(row.get(), 1, port);
  }
  return std::strtoull(port.c_str(), nullptr, 10) << 32 | std::strtoull(id.c_str(), nullptr, 10);
}

// Records the session the client's connection now has; a new one means the data store reopened.
void Run::note_session(int index, community::Connection* connection) {
  const std::uint64_t id = session_id(connection);
  const std::uint64_t previous = connection_ids_[index].exchange(id);
  if (id != 0 && previous != 0 && id != previous) ++reconnects_;
}

// Tags the session with the operation (a session the data store reopens is tagged too), then
// runs it; false when it could not even be tagged.
bool Run::perform(community::Connection* connection, Operation& op) {
  t_signals = {};
  const std::string tag = tag_session_statement(op.tag);
  community::db_set_session_setup(connection, tag);
  if (!community::db_execute(connection, tag)) return false;
  op.outcome = op.kind == OperationKind::open ? open_resource(connection, op.actor, op.counterpart)
                                              : transfer(connection, op.actor, op.counterpart, op.amount_text);
  if (op.outcome == Outcome::failed && community::db_last_error(connection) == 1213) ++gave_up_on_deadlocks_;
  return true;
}

// One user at a client, on one connection for the whole run: after a lost session the data
// store opens a new one for the next action by itself (on a cluster: on the next node that
// answers, the clients starting spread over the nodes).
void Run::run_client(int index) {
  if (service_) return run_service_client(index);
  std::mt19937 rng(settings_.seed * 7919u + static_cast<unsigned>(index));
  ConnectionPtr connection;
  while (!connection && !out_of_time()) {
    connection = connect_(node_of_client(index), Reach::any_node);
    if (!connection) sleep_for(kReconnectPause);
  }
  if (!connection) return;
  note_session(index, connection.get());
  while (!out_of_time()) {
    // While the server is down the user waits instead of using up the run's operations.
    if (!community::db_execute(connection.get(), "SELECT 1")) {
      sleep_for(kReconnectPause);
      note_session(index, connection.get());
      continue;
    }
    const int number = next_operation_.fetch_add(1);
    if (number >= settings_.operations) break;
    Operation op = plan(number, rng);
    const bool tagged = perform(connection.get(), op);
    if (tagged) logs_[index].push_back(op);
    if (!tagged || t_signals.connection_lost) note_session(index, connection.get());
  }
}

// A member at a program in service mode: each action one call through the proxy. While no
// instance answers the member waits a moment before the next action.
void Run::run_service_client(int index) {
  std::mt19937 rng(settings_.seed * 7919u + static_cast<unsigned>(index));
  while (!out_of_time()) {
    const int number = next_operation_.fetch_add(1);
    if (number >= settings_.operations) break;
    Operation op = plan(number, rng);
    const std::string& token = tokens_.at(op.actor);
    bool reached = false;
    op.outcome = op.kind == OperationKind::open ? service_->open(token, op.counterpart, reached)
                                                : service_->transfer(token, op.counterpart, op.amount_text, reached);
    logs_[index].push_back(op);
    if (!reached) sleep_for(kReconnectPause);
  }
}

void Run::kill_and_restart(int node) {
  if (servers_.kill_node(node)) ++kills_;
  sleep_for(std::chrono::milliseconds(100));
  for (int attempt = 0; attempt < 3 && !servers_.restart_node(node); ++attempt) sleep_for(std::chrono::seconds(1));
}

// On a cluster the others work on while a node restarts (that takes seconds): the restart runs
// beside the cuts, and no kill falls due before it ended, so that a majority of nodes stays up.
void Run::kill_and_restart_later(int node, std::thread& restarter) {
  if (restarter.joinable()) restarter.join();
  if (servers_.nodes() == 1) return kill_and_restart(node);
  if (servers_.kill_node(node)) ++kills_;
  restarting_ = true;
  restarter = std::thread([this, node] {
    for (int attempt = 0; attempt < 3 && !servers_.restart_node(node); ++attempt) sleep_for(std::chrono::seconds(1));
    restarting_ = false;
  });
}

// kill -9 of a service instance; it is started again a second later, beside the run. The
// proxy sends new calls to the others meanwhile.
void Run::kill_instance_and_restart_later(int instance, std::thread& restarter) {
  if (restarter.joinable()) restarter.join();
  if (service_->kill_instance(instance)) ++service_kills_;
  instance_restarting_ = true;
  restarter = std::thread([this, instance] {
    sleep_for(std::chrono::seconds(1));
    for (int attempt = 0; attempt < 3 && !service_->restart_instance(instance); ++attempt) {
      sleep_for(std::chrono::seconds(1));
    }
    instance_restarting_ = false;
  });
}

// KILL CONNECTION of one of the service's database sessions on a node picked at random.
bool Run::cut_service_session(std::mt19937& rng, std::vector<ConnectionPtr>& admins) {
  const int node = static_cast<int>(rng() % static_cast<unsigned>(servers_.nodes()));
  ConnectionPtr& admin = admins[node];
  if (!admin) admin = connect_admin_(node, Reach::this_node);
  if (!admin) return false;
  std::string id;
  if (community::db_execute(admin.get(), "SELECT ID FROM information_schema.PROCESSLIST WHERE USER='" +
                                             community::db_escape(admin.get(), service_->database_user()) +
                                             "' ORDER BY RAND() LIMIT 1")) {
    community::RecordSetPtr row = community::db_get_record_set(admin.get());
    community::db_read_column(row.get(), 0, id);
  }
  if (!id.empty() && community::db_execute(admin.get(), "KILL CONNECTION " + id)) return true;
  if (community::db_error_loses_session(community::db_last_error(admin.get()))) admin.reset();
  return false;
}

// KILL CONNECTION on the node that holds the session.
bool Run::cut_random_connection(std::mt19937& rng, std::vector<ConnectionPtr>& admins) {
  const std::uint64_t session = connection_ids_[rng() % connection_ids_.size()].load();
  int node = 0;
  while (node < servers_.nodes() && servers_.node_port(node) != session >> 32) ++node;
  if (session == 0 || node == servers_.nodes()) return false;
  ConnectionPtr& admin = admins[node];
  if (!admin) admin = connect_admin_(node, Reach::this_node);
  if (!admin) return false;
  if (community::db_execute(admin.get(), "KILL CONNECTION " + std::to_string(session & 0xffffffffu))) return true;
  if (community::db_error_loses_session(community::db_last_error(admin.get()))) admin.reset();
  return false;
}

// Kills the server (on a cluster: one node after the other) at evenly spread points of progress
// and cuts connections at random ones.
void Run::run_chaos() {
  std::mt19937 rng(settings_.seed ^ 0x5eedu);
  std::vector<int> kill_points, cut_points;
  for (int k = 1; k <= settings_.server_kills; ++k)
    kill_points.push_back(k * settings_.operations / (settings_.server_kills + 1));
  for (int c = 0; c < settings_.connection_cuts; ++c)
    cut_points.push_back(static_cast<int>(rng() % settings_.operations));
  std::sort(cut_points.rbegin(), cut_points.rend());
  std::reverse(kill_points.begin(), kill_points.end());
  std::vector<ConnectionPtr> admins(servers_.nodes());
  std::thread restarter, instance_restarter;
  while (!clients_done_) {
    const int progress = next_operation_.load();
    // Through the service the kills alternate between a node and an instance, and an instance
    // dies instead of a node while a node is still coming back.
    const bool due = !kill_points.empty() && progress >= kill_points.back();
    const bool instance_next = service_ && !instance_restarting_ && (restarting_ || (kills_ + service_kills_) % 2 == 1);
    if (due && instance_next) {
      kill_points.pop_back();
      kill_instance_and_restart_later(service_kills_ % service_->instances(), instance_restarter);
    } else if (due && !restarting_ && !(service_ && (kills_ + service_kills_) % 2 == 1)) {
      kill_points.pop_back();
      const int node = kills_ % servers_.nodes();
      admins[node].reset();
      kill_and_restart_later(node, restarter);
    } else if (!cut_points.empty() && progress >= cut_points.back() &&
               (service_ ? cut_service_session(rng, admins) : cut_random_connection(rng, admins))) {
      cut_points.pop_back();
      ++cuts_;
    }
    sleep_for(std::chrono::milliseconds(2 + rng() % 8));
  }
  if (restarter.joinable()) restarter.join();
  if (instance_restarter.joinable()) instance_restarter.join();
}

void Run::note_violation(std::string violation) {
  std::lock_guard lock(violations_mutex_);
  during_run_.add(std::move(violation));
}

// The bank test's reader: in one consistent view, the coins plus the fees taken are the coins
// the members started with, and nobody is below zero.
void Run::run_snapshots() {
  ConnectionPtr connection;
  for (int round = 0; !clients_done_; ++round) {
    if (!connection) connection = connect_admin_(round % servers_.nodes(), Reach::any_node);
    const Snapshot snapshot = read_snapshot(connection.get(), tagging());
    if (snapshot.read) {
      ++snapshots_;
      if (snapshot.total_coins + snapshot.transfers_applied != initial_total_ || snapshot.negative_balances != 0) {
        note_violation("snapshot: total " + std::to_string(snapshot.total_coins) + " + fees " +
                       std::to_string(snapshot.transfers_applied) + " != " + std::to_string(initial_total_) +
                       ", negative balances " + std::to_string(snapshot.negative_balances));
      }
    } else {
      connection.reset();
    }
    sleep_for(kSnapshotInterval);
  }
}

// After a last kill right behind the final commits, the recovered server (on a cluster: the
// node that was killed, once it caught up) must hold exactly what the clients were told.
void Run::final_check(RunReport& report) {
  const int node = kills_ % servers_.nodes();
  if (settings_.server_kills > 0) kill_and_restart(node);
  ConnectionPtr connection;
  for (int attempt = 0; attempt < 100 && !(connection = connect_admin_(node, Reach::this_node)); ++attempt)
    sleep_for(std::chrono::milliseconds(200));
  std::vector<Operation> operations;
  for (const auto& log : logs_) operations.insert(operations.end(), log.begin(), log.end());
  Verdict verdict = connection ? verify_book(connection.get(), members_, operations, tagging()) : Verdict{};
  if (!connection) verdict.add("the server did not come back for the final check");
  for (const std::string& violation : during_run_.first_violations) verdict.add(violation);
  verdict.violations += during_run_.violations - static_cast<std::int64_t>(during_run_.first_violations.size());

  report.operations = static_cast<int>(operations.size());
  for (const Operation& op : operations) {
    (op.outcome == Outcome::succeeded ? report.succeeded
     : op.outcome == Outcome::failed  ? report.failed
                                      : report.indeterminate)++;
  }
  report.indeterminate_applied = verdict.indeterminate_applied;
  report.transfers_applied = verdict.transfers_applied;
  report.initial_total = initial_total_;
  report.final_total = verdict.final_total;
  report.violations = verdict.violations;
  report.first_violations = verdict.first_violations;
}

void Run::execute(RunReport& report) {
  std::vector<std::thread> clients;
  for (int i = 0; i < settings_.clients; ++i) clients.emplace_back([this, i] { run_client(i); });
  std::thread chaos([this] { run_chaos(); });
  std::thread snapshots([this] { run_snapshots(); });
  for (std::thread& thread : clients) thread.join();
  clients_done_ = true;
  chaos.join();
  snapshots.join();
  final_check(report);
  report.server_kills = kills_;
  report.service_kills = service_kills_;
  report.connection_cuts = cuts_;
  report.reconnects = reconnects_;
  report.snapshots = snapshots_;
  report.failed_on_deadlocks = gave_up_on_deadlocks_;
}

// A scratch community database on the given server (the shared helper finds its server by the
// test environment's port, so the port is lent to it for the moment of creation).
std::unique_ptr<test_support::ScratchDatabase> make_database(unsigned port) {
  const char* previous = std::getenv("QUENBO_TEST_DB_PORT");
  const std::string saved = previous ? previous : "";
  setenv("QUENBO_TEST_DB_PORT", std::to_string(port).c_str(), 1);
  auto database = std::make_unique<test_support::ScratchDatabase>();
  if (previous)
    setenv("QUENBO_TEST_DB_PORT", saved.c_str(), 1);
  else
    unsetenv("QUENBO_TEST_DB_PORT");
  return database;
}

// One private server, or a private cluster of settings.nodes nodes.
std::unique_ptr<ServerGroup> start_servers(const RunSettings& settings, std::string& error) {
  if (settings.nodes > 1) {
    auto cluster = std::make_unique<PrivateCluster>(settings.nodes);
    if (!cluster->start(error)) return nullptr;
    return cluster;
  }
  auto server = std::make_unique<PrivateServer>();
  if (!server->start(error)) return nullptr;
  return server;
}

}  // namespace

std::string RunReport::summary() const {
  std::ostringstream out;
  out << "operations " << operations << " (succeeded " << succeeded << ", failed " << failed << " ("
      << failed_on_deadlocks << " of them after repeated deadlocks), indeterminate " << indeterminate
      << " of which applied " << indeterminate_applied << "), transfers applied " << transfers_applied
      << ", server kills " << server_kills << ", service instance kills " << service_kills << ", connection cuts "
      << connection_cuts << ", reconnects " << reconnects << ", snapshots " << snapshots << ", coins " << initial_total
      << " -> " << final_total << ", violations " << violations << ", " << seconds << " s";
  out << "\n  refused statements by error:";
  for (const auto& [error, count] : refusals) out << " " << error << " x" << count;
  for (const std::string& violation : first_violations) out << "\n  " << violation;
  if (!kept_directory.empty()) out << "\n  server files kept in " << kept_directory;
  return out.str();
}

RunReport run_ledger(const RunSettings& settings) {
  RunReport report;
  const auto started = Clock::now();
  std::unique_ptr<ServerGroup> servers = start_servers(settings, report.setup_error);
  if (!servers) return report;
  // Made on the first node; a cluster carries it to the others.
  std::unique_ptr<test_support::ScratchDatabase> database = make_database(servers->node_port(0));
  const std::vector<Member> members = make_members(settings);
  // In service mode the service's instances run on every node; the members' passwords are kept
  // as the service keeps them, so that logging in changes no row of the ledger.
  std::unique_ptr<ServiceFront> service;
  std::string password(member_password);
  if (settings.service_instances > 0 && database->ok()) {
    std::string hosts;
    for (int i = 0; i < servers->nodes(); ++i)
      hosts += (i ? ",127.0.0.1:" : "127.0.0.1:") + std::to_string(servers->node_port(i));
    service = std::make_unique<ServiceFront>();
    if (!service->start(*database, hosts, settings.service_instances, report.setup_error)) return report;
    password = sodium_init() >= 0 ? service::hash_password(member_password) : std::string();
    if (password.empty()) {
      report.setup_error = "no password hash (libsodium)";
      return report;
    }
  }
  ConnectionPtr admin = database->ok() ? database->connect_as_administrator() : nullptr;
  if (!admin || !open_book(admin.get(), members, report.setup_error, password)) {
    if (report.setup_error.empty()) report.setup_error = "no scratch database: " + database->error();
    return report;
  }
  admin.reset();
  g_refusals.clear();
  community::db_set_statement_observer(observe_statement);
  // Clients as the deployment account, the rest as the administrator, on the given node (and,
  // for any_node, the others after it).
  const auto connect_as = [&](const test_support::DatabaseServer& account) {
    return [&servers, &database, account](int node, Reach reach) {
      std::string hosts;
      const int count = reach == Reach::any_node ? servers->nodes() : 1;
      for (int i = 0; i < count; ++i) {
        hosts +=
            (i ? "," : "") + account.host + ":" + std::to_string(servers->node_port((node + i) % servers->nodes()));
      }
      return community::db_connect(hosts, account.user, account.password, database->name());
    };
  };
  Run run(settings, *servers, connect_as(database->server()), connect_as(test_support::test_server()), members);
  if (service) {
    std::map<std::string, std::string> tokens;
    for (const Member& member : members) {
      std::string why;
      tokens[member.account] = service->log_in(member.account, std::string(member_password), why);
      if (tokens[member.account].empty()) {
        report.setup_error = "the service did not log " + member.account + " in: " + why;
        return report;
      }
    }
    run.use_service(service.get(), std::move(tokens));
  }
  run.execute(report);
  community::db_set_statement_observer({});
  report.refusals = g_refusals;
  report.seconds = std::chrono::duration<double>(Clock::now() - started).count();
  if (report.violations != 0) {
    if (service) service->keep_files();
    servers->keep_files();
    report.kept_directory = servers->files();
  }
  return report;
}

}  // namespace ledger
