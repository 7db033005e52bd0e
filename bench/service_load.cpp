// The community service's figures (scripts/figures --scale): requests per second and the p50
// and p99 latency of an open and of a transfer, each member client calling without pause,
// through every service address given and, for comparison, the same operations in direct mode
// (the program's own data-store code on the database the service uses). Each client acts for
// a member of its own, paying another member of its own, so that the figures measure the
// path, not members waiting for each other's rows.
//
//   service_load --hosts H --user U --password P --database D --ca FILE
//                --service "NAME=URL" [--service ...] [--clients N] [--seconds S]
#include "community/coin_transfer.h"
#include "community/datastore.h"
#include "community/reader_charge.h"
#include "community/statements.h"
#include "platform/net.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// A service name and its base address, from one "--service NAME=URL" option; the name only labels
// output rows, and the address gets "/v1/<operation>" appended on each call.
struct Target {
  std::string name;
  std::string url;
};

// Defaults of 8 clients and 10 seconds per figure; parse rejects any run without hosts or a
// service, with clients outside 1 to 256, or with seconds below 1.
struct Options {
  std::string hosts, user, password, database, ca_file;
  std::vector<Target> services;
  int clients = 8;
  int seconds = 10;
};

// Client i pays only from its own payer account to its own payee account, so no two client threads
// write the same member's rows.
std::string payer(int i) { return "svcpay" + std::to_string(i); }
std::string payee(int i) { return "svcget" + std::to_string(i); }
// Used both when the accounts are opened and when each payer logs in through the service, so the
// two must stay the same.
constexpr const char* kPassword = "load-password";

// One operation of one client; true when it did what the member asked.
using Operation = std::function<bool(int client)>;

// per_second counts successful operations only; failed ones go to failures and add no latency.
struct Figures {
  double per_second = 0, p50_ms = 0, p99_ms = 0;
  int failures = 0;
};

// The index is p times the count, truncated and clamped to the last element: with 200 sorted
// latencies p = 0.99 picks index 198, with one latency any p picks it, and an empty list gives 0.
double percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * static_cast<double>(sorted.size())))];
}

// Each client thread calls operation(i) back to back until stop is set, keeping its successful
// latencies in a local vector, so the timed loop takes no lock and only the failure counter is
// shared.
Figures measure(const Options& o, const Operation& operation) {
  std::mutex mutex;
  std::vector<double> latencies;
  std::atomic<int> failures{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  // Taken before the threads start, and read again after they are joined, so the rate is divided
  // by the whole span, slightly longer than o.seconds.
  const auto started = Clock::now();
  for (int i = 0; i < o.clients; ++i) {
    threads.emplace_back([&, i] {
      std::vector<double> mine;
      while (!stop) {
        const auto start = Clock::now();
        if (operation(i)) {
          mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        } else {
          ++failures;
        }
      }
      // Each thread merges its latencies once, after its loop ends.
      std::lock_guard lock(mutex);
      latencies.insert(latencies.end(), mine.begin(), mine.end());
    });
  }
  std::this_thread::sleep_for(std::chrono::seconds(o.seconds));
  // stop is read only between operations, so the join waits for the call each thread has in
  // flight.
  stop = true;
  for (std::thread& thread : threads) thread.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::sort(latencies.begin(), latencies.end());
  // For example 5000 successes over 10.2 seconds give 490.2 per second.
  return {static_cast<double>(latencies.size()) / seconds, percentile(latencies, 0.5), percentile(latencies, 0.99),
          failures.load()};
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One instance holds the CA text and is shared by every client thread; call only reads ca_pem_.
class ServiceCalls {
 public:
  explicit ServiceCalls(std::string ca_pem) : ca_pem_(std::move(ca_pem)) {}

  // Posts the body to url + "/v1/" + name, adding a bearer header only for a non-empty token (the
  // log-in call passes none); a transport error or any status other than 200 gives a null value.
  json call(const std::string& url, const std::string& name, const json& body, const std::string& token) const {
    platform::net::HttpPostOptions options;
    options.ca_pem = ca_pem_;
    if (!token.empty()) options.header_block = "Authorization: Bearer " + token;
    const auto result = platform::net::http_post(url + "/v1/" + name, body.dump(), options);
    if (result.error != platform::net::HttpError::none || result.status != 200) return json();
    // With exceptions turned off, a body that is not valid JSON yields a discarded value; like the
    // null value, it fails the is_object checks the callers make.
    return json::parse(result.body, nullptr, false);
  }

 private:
  std::string ca_pem_;
};

// The members: payers with coins for every run, payees with none.
bool open_accounts(const Options& o) {
  community::ConnectionPtr connection = community::db_connect(o.hosts, o.user, o.password, o.database);
  if (!connection) return false;
  for (int i = 0; i < o.clients; ++i) {
    for (const std::string& account : {payer(i), payee(i)}) {
      // The insert's result is not checked; only a failed balance update ends the setup with
      // false.
      community::sql::db_insert(connection.get(), community::sql::account_insert(connection.get(), account, kPassword));
    }
    // Each run resets every payer to 100000000 coins and every payee to 0.
    if (!community::sql::db_update(connection.get(),
                                   community::sql::balance_update(connection.get(), payer(i), 100000000)) ||
        !community::sql::db_update(connection.get(), community::sql::balance_update(connection.get(), payee(i), 0))) {
      return false;
    }
  }
  return true;
}

void print(const std::string& target, const char* operation, const Figures& f) {
  std::printf("%-28s %-9s %9.1f %8.1f %8.1f %8d\n", target.c_str(), operation, f.per_second, f.p50_ms, f.p99_ms,
              f.failures);
  std::fflush(stdout);
}

// Options are read in name and value pairs; an unknown name or a service without '=' fails at
// once, and the final argc % 2 check rejects a name left without a value.
bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i], value = argv[i + 1];
    if (option == "--hosts")
      o.hosts = value;
    else if (option == "--user")
      o.user = value;
    else if (option == "--password")
      o.password = value;
    else if (option == "--database")
      o.database = value;
    else if (option == "--ca")
      o.ca_file = value;
    else if (option == "--clients")
      o.clients = std::atoi(value.c_str());
    else if (option == "--seconds")
      o.seconds = std::atoi(value.c_str());
    else if (option == "--service") {
      const auto equals = value.find('=');
      if (equals == std::string::npos) return false;
      o.services.push_back({value.substr(0, equals), value.substr(equals + 1)});
    } else
      return false;
  }
  return argc % 2 == 1 && !o.hosts.empty() && !o.services.empty() && o.clients > 0 && o.clients <= 256 && o.seconds > 0;
}

}  // namespace

// Order of a run: parse, open accounts, log every payer in, open one direct connection per client,
// then measure direct mode and after it each service, open before transfer.
int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: service_load --hosts H --user U --password P --database D --ca FILE "
                 "--service NAME=URL [--service ...] [--clients N] [--seconds S]\n");
    return 2;
  }
  if (!open_accounts(o)) {
    std::fprintf(stderr, "service_load: could not reach the database or open the accounts\n");
    return 2;
  }
  const ServiceCalls service(read_file(o.ca_file));
  std::vector<std::string> tokens;
  for (int i = 0; i < o.clients; ++i) {
    // Every payer logs in through the first service only, and that token is sent to every service
    // listed; one missing token stops the run before anything is measured.
    const json answer =
        service.call(o.services.front().url, "log-in", {{"account", payer(i)}, {"password", kPassword}}, {});
    tokens.push_back(answer.is_object() ? answer.value("token", "") : "");
    if (tokens.back().empty()) {
      std::fprintf(stderr, "service_load: the service did not log %s in\n", payer(i).c_str());
      return 2;
    }
  }

  // Client thread i only ever uses connections[i], so direct mode shares no connection between
  // threads.
  std::vector<community::ConnectionPtr> connections;
  for (int i = 0; i < o.clients; ++i)
    connections.push_back(community::db_connect(o.hosts, o.user, o.password, o.database));
  // Success only when the outcome is open; the balance the call reports is discarded.
  const Operation direct_open = [&](int i) {
    std::string balance;
    return community::pay_for_opening(connections[i].get(), payer(i), payee(i), balance).outcome ==
           community::OpeningOutcome::open;
  };
  // Each transfer moves one coin, and only a done outcome counts as success.
  const Operation direct_transfer = [&](int i) {
    return community::transfer_coins(connections[i].get(), payer(i), payee(i), "1") == community::TransferOutcome::done;
  };

  std::printf("%d clients calling without pause, %d s per figure\n", o.clients, o.seconds);
  std::printf("%-28s %-9s %9s %8s %8s %8s\n", "path", "operation", "requests/s", "p50 ms", "p99 ms", "failures");
  const Figures open_direct = measure(o, direct_open);
  print("direct (database)", "open", open_direct);
  const Figures transfer_direct = measure(o, direct_transfer);
  print("direct (database)", "transfer", transfer_direct);
  // Filled in the order of o.services, so served[k] belongs to o.services[k] in the ratio table
  // below.
  std::vector<std::pair<Figures, Figures>> served;
  for (const Target& target : o.services) {
    // The operation captures target and tokens by reference; measure joins its threads before
    // returning, so neither is used after the loop moves on.
    const Figures open = measure(o, [&](int i) {
      const json answer = service.call(target.url, "open", {{"publisher", payee(i)}}, tokens[i]);
      return answer.is_object() && answer.value("outcome", "") == "open";
    });
    print(target.name, "open", open);
    const Figures transfer = measure(o, [&](int i) {
      const json answer = service.call(target.url, "transfer", {{"recipient", payee(i)}, {"amount", "1"}}, tokens[i]);
      return answer.is_object() && answer.value("outcome", "") == "done";
    });
    print(target.name, "transfer", transfer);
    served.emplace_back(open, transfer);
  }
  // The cost of an operation: the time the machine spends on each one at this load, against
  // the same operation in direct mode (goal: at most 1.5).
  const auto ratio = [](const Figures& service_figures, const Figures& direct) {
    // Direct rate over service rate: 600 direct against 400 served gives 1.50x; a service with no
    // successes prints 0.00 rather than dividing by zero.
    return service_figures.per_second > 0 ? direct.per_second / service_figures.per_second : 0.0;
  };
  std::printf("cost per operation against direct mode (direct requests/s over the service's; goal <= 1.5):\n");
  for (std::size_t k = 0; k < o.services.size(); ++k) {
    std::printf("  %-26s open %.2fx, transfer %.2fx\n", o.services[k].name.c_str(), ratio(served[k].first, open_direct),
                ratio(served[k].second, transfer_direct));
  }
  return 0;
}
