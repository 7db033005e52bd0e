// The load generator behind the figures of scale: many simulated members in one process, each
// on a data-store connection of its own, clicking as the program does (a category load: the
// count and the list of a category read to the last row; a transfer: the program's own coin
// transfer between two members). It raises the number of members step by step and reports, per
// step, the clicks per second served and the latency of a click.
//
//   scale_load --hosts H --user U --password P --database D [--steps 10,20,40,...]
//              [--seconds S] [--think-ms T] [--transfers PERCENT]
//   scale_load ... --failover "COMMAND" [--clients N]
//
// With --failover, N members click without pause; after a few seconds COMMAND (which kills a
// server) runs, and the time from then to each member's next successful click is reported.
#include "community/datastore.h"
#include "community/statements.h"
#include "community/coin_transfer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMembers = 40;  // accounts the transfers move coins between

struct Options {
  std::string hosts, user, password, database, failover;
  std::vector<int> steps{10, 20, 40, 80, 160, 320};
  int seconds = 20;
  int think_ms = 1000;
  int transfer_percent = 20;
  int clients = 12;
};

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string member(int i) { return "load" + std::to_string(i); }

// Each simulated member's host list starts at another server, as deployed clients would be
// given the servers in different orders.
std::string rotated_hosts(const std::string& hosts, int by) {
  std::vector<std::string> entries;
  for (std::size_t start = 0, comma;; start = comma + 1) {
    comma = hosts.find(',', start);
    entries.push_back(hosts.substr(start, comma - start));
    if (comma == std::string::npos) break;
  }
  std::string out;
  for (std::size_t i = 0; i < entries.size(); ++i) out += (i ? "," : "") + entries[(i + by) % entries.size()];
  return out;
}

community::ConnectionPtr connect(const Options& o, int index) {
  return community::db_connect(rotated_hosts(o.hosts, index), o.user, o.password, o.database);
}

// One click; true when it succeeded as the program would report it.
bool click(community::Connection* connection, std::mt19937& rng, int transfer_percent) {
  if (static_cast<int>(rng() % 100) < transfer_percent) {
    const int from = static_cast<int>(rng() % kMembers);
    const int to = (from + 1 + static_cast<int>(rng() % (kMembers - 1))) % kMembers;
    const auto outcome = community::transfer_coins(connection, member(from), member(to), "1");
    return outcome != community::TransferOutcome::server_failure && outcome != community::TransferOutcome::unconfirmed &&
           outcome != community::TransferOutcome::silent_failure;
  }
  const auto category = community::sql::Category::source_code;
  if (!community::db_execute(connection, community::sql::category_count(category))) return false;
  if (!community::db_execute(connection, community::sql::category_list(category))) return false;
  community::RecordSetPtr rows = community::db_get_record_set(connection);
  std::string value;
  do {
    community::db_read_column(rows.get(), 1, value);
  } while (community::db_next_row(rows.get()));
  return true;
}

// Accounts with coins enough for every transfer of the runs.
bool open_accounts(const Options& o) {
  community::ConnectionPtr connection = connect(o, 0);
  if (!connection) return false;
  for (int i = 0; i < kMembers; ++i) {
    community::sql::db_insert(connection.get(), community::sql::account_insert(connection.get(), member(i), "load-password"));
    if (!community::sql::db_update(connection.get(), community::sql::balance_update(connection.get(), member(i), 1000000))) {
      return false;
    }
  }
  return true;
}

struct StepResult {
  std::vector<double> latencies;
  int failures = 0;
};

StepResult run_step(const Options& o, int clients) {
  StepResult result;
  std::mutex mutex;
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < clients; ++i) {
    threads.emplace_back([&, i] {
      std::mt19937 rng(static_cast<unsigned>(i) * 7919u + static_cast<unsigned>(clients));
      community::ConnectionPtr connection = connect(o, i);
      std::vector<double> mine;
      int failures = 0;
      // Members start spread over the first think time, then each clicks after a random
      // pause around the think time.
      std::this_thread::sleep_for(std::chrono::milliseconds(rng() % (o.think_ms + 1)));
      while (!stop) {
        const auto start = Clock::now();
        const bool ok = connection ? click(connection.get(), rng, o.transfer_percent) : false;
        if (!connection) connection = connect(o, i);
        (ok ? mine.push_back(ms_since(start)) : void(++failures));
        const int pause = o.think_ms / 2 + static_cast<int>(rng() % (o.think_ms + 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
      }
      std::lock_guard lock(mutex);
      result.latencies.insert(result.latencies.end(), mine.begin(), mine.end());
      result.failures += failures;
    });
  }
  std::this_thread::sleep_for(std::chrono::seconds(o.seconds));
  stop = true;
  for (std::thread& t : threads) t.join();
  std::sort(result.latencies.begin(), result.latencies.end());
  return result;
}

double percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * static_cast<double>(sorted.size())))];
}

int scale(const Options& o) {
  std::printf("members clicks/s   p50 ms   p95 ms   max ms failures\n");
  for (int clients : o.steps) {
    const StepResult r = run_step(o, clients);
    const double p95 = percentile(r.latencies, 0.95);
    std::printf("%7d %8.1f %8.0f %8.0f %8.0f %8d\n", clients, static_cast<double>(r.latencies.size()) / o.seconds,
                percentile(r.latencies, 0.5), p95, r.latencies.empty() ? 0 : r.latencies.back(), r.failures);
    std::fflush(stdout);
    if (p95 > 1000) break;
  }
  return 0;
}

// Time from the kill to each member's next successful click, and the clicks that failed.
int failover(const Options& o) {
  const int n = o.clients;
  std::vector<double> recovered(n, -1);
  std::atomic<int> failures{0};
  std::atomic<bool> killed{false}, stop{false};
  Clock::time_point kill_time;
  std::vector<std::thread> threads;
  for (int i = 0; i < n; ++i) {
    threads.emplace_back([&, i] {
      std::mt19937 rng(static_cast<unsigned>(i));
      community::ConnectionPtr connection = connect(o, i);
      while (!stop) {
        const bool after_kill = killed;  // read before the click starts
        const bool ok = connection && click(connection.get(), rng, o.transfer_percent);
        if (!connection) connection = connect(o, i);
        if (after_kill && !ok) ++failures;
        if (after_kill && ok && recovered[i] < 0) recovered[i] = ms_since(kill_time);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::seconds(3));
  // The clock starts when the command has returned, with the node dead: a click begun before
  // that may still have been served by the dying node and says nothing about fail-over.
  if (std::system(o.failover.c_str()) != 0) std::fprintf(stderr, "scale_load: the fail-over command failed\n");
  kill_time = Clock::now();
  killed = true;
  std::this_thread::sleep_for(std::chrono::seconds(o.seconds));
  stop = true;
  for (std::thread& t : threads) t.join();
  std::sort(recovered.begin(), recovered.end());
  const int lost = static_cast<int>(std::count(recovered.begin(), recovered.end(), -1.0));
  std::printf("fail-over: %d members, next successful click after the kill: median %.0f ms, longest %.0f ms; "
              "%d failed clicks after the kill, %d members never recovered\n",
              n, percentile(recovered, 0.5), recovered.back(), failures.load(), lost);
  return lost == 0 ? 0 : 1;
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i], value = argv[i + 1];
    if (option == "--hosts") o.hosts = value;
    else if (option == "--user") o.user = value;
    else if (option == "--password") o.password = value;
    else if (option == "--database") o.database = value;
    else if (option == "--seconds") o.seconds = std::atoi(value.c_str());
    else if (option == "--think-ms") o.think_ms = std::atoi(value.c_str());
    else if (option == "--transfers") o.transfer_percent = std::atoi(value.c_str());
    else if (option == "--clients") o.clients = std::atoi(value.c_str());
    else if (option == "--failover") o.failover = value;
    else if (option == "--steps") {
      o.steps.clear();
      for (std::size_t start = 0, comma;; start = comma + 1) {
        comma = value.find(',', start);
        const int step = std::atoi(value.substr(start, comma - start).c_str());
        if (step > 0) o.steps.push_back(step);
        if (comma == std::string::npos) break;
      }
    } else return false;
  }
  return argc % 2 == 1 && !o.hosts.empty() && o.seconds > 0 && o.think_ms >= 0 && o.clients > 0 && !o.steps.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr, "usage: scale_load --hosts H --user U --password P --database D [--steps N,N,...] "
                         "[--seconds S] [--think-ms T] [--transfers PERCENT] [--failover COMMAND [--clients N]]\n");
    return 2;
  }
  if (!open_accounts(o)) {
    std::fprintf(stderr, "scale_load: could not reach the database or open the accounts\n");
    return 2;
  }
  return o.failover.empty() ? scale(o) : failover(o);
}
