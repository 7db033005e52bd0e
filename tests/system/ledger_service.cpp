/*
 * Drives a service cluster for a stress run. start makes a temporary directory, gives the run's
 * database the service's account from an SQL template, starts the instances through
 * scripts/service cluster, then reads the proxy's port and the CA certificate. The destructor
 * stops the cluster and removes the directory. Every script call goes through run_script with the
 * same --dir, so start has to run before kill_instance or restart_instance. Each member call goes
 * through post, which turns the HTTP result into a Reply, and then through outcome_of, which maps
 * that Reply onto succeeded, failed or indeterminate.
 */
#include "ledger_service.h"

#include "platform/net.h"
#include "platform/text.h"
#include "support/test_database.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ledger {
namespace {

using nlohmann::json;

// Set from the QUENBO_SCRIPTS_DIR macro; the scripts, the SQL template and the CA file are all
// found relative to it.
constexpr const char* kScriptsDir = QUENBO_SCRIPTS_DIR;

// A missing or unreadable file gives an empty string, which start treats as failure for the SQL
// template and the CA.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement that contains `from` is not
  // replaced again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// Returns the part after the first line starting "key=", e.g. "proxy_port=19500" gives "19500"; a
// missing key gives an empty string.
std::string value_of(const std::string& conf, const std::string& key) {
  std::istringstream lines(conf);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
  }
  return {};
}

// What a call's answer says: the outcome the service named, or why there is none.
struct Reply {
  bool reached = false;  // an instance answered with a JSON object
  bool lost = false;     // sent, and no answer of the service came back
  int status = 0;
  std::string outcome;
  json body;
};

}  // namespace

ServiceFront::~ServiceFront() {
  // An empty root_ means start never made a directory, so there is nothing to stop or remove.
  if (root_.empty()) return;
  run_script("stop");
  if (!keep_) {
    std::error_code ignored;
    // Removal errors are ignored through the error_code, so the destructor never throws.
    std::filesystem::remove_all(root_, ignored);
  }
}

bool ServiceFront::run_script(const std::string& arguments) const {
  // The script's stdout and stderr are appended to scripts.log inside the directory; start's error
  // message points to that file.
  const std::string command = std::string(kScriptsDir) + "/service cluster " + arguments + " --dir '" + root_ +
                              "' >>'" + root_ + "/scripts.log' 2>&1";
  return std::system(command.c_str()) == 0;
}

bool ServiceFront::start(test_support::ScratchDatabase& database, const std::string& hosts, int instances,
                         std::string& error) {
  char root_template[] = "/tmp/quenbo-service-XXXXXX";
  if (!mkdtemp(root_template)) {
    error = "no temporary directory";
    return false;
  }
  root_ = root_template;
  user_ = database.name() + "_svc";
  const std::string password = "service-" + database.name();
  std::string sql = read_file(std::string(kScriptsDir) + "/sql/service_account.sql");
  replace_all(sql, "{{USER}}", user_);
  replace_all(sql, "{{HOST}}", database.server().host);
  replace_all(sql, "{{PASSWORD}}", password);
  // The filled-in template is converted to GBK before it is run; an empty template counts as
  // refused.
  if (sql.empty() || !database.run(platform::text::utf8_to_gbk(sql))) {
    error = "the service's account was refused";
    return false;
  }
  // The account reaches the script only through the environment; the password is removed again as
  // soon as the script returns.
  setenv("QUENBO_SERVICE_DB_USER", user_.c_str(), 1);
  setenv("QUENBO_SERVICE_DB_PASSWORD", password.c_str(), 1);
  // Ports away from where the demo's service looks for them.
  const bool started = run_script("start --instances " + std::to_string(instances) + " --hosts '" + hosts +
                                  "' --database " + database.name() + " --port-base 19443");
  unsetenv("QUENBO_SERVICE_DB_PASSWORD");
  if (!started) {
    error = "scripts/service cluster failed (" + root_ + "/scripts.log)";
    return false;
  }
  const std::string conf = read_file(root_ + "/cluster.conf");
  url_ = "https://127.0.0.1:" + value_of(conf, "proxy_port");
  // Without the CA the cluster is still running, but start returns false; root_ is already set, so
  // the destructor still stops the cluster.
  ca_pem_ = read_file(std::string(kScriptsDir) + "/../.service/ca.pem");
  instances_ = instances;
  if (ca_pem_.empty()) error = "no CA certificate in .service";
  return !ca_pem_.empty();
}

// Instances are numbered from 1 in the script, so k = 0 is passed as --instance 1.
bool ServiceFront::kill_instance(int k) { return run_script("kill --instance " + std::to_string(k + 1)); }

bool ServiceFront::restart_instance(int k) { return run_script("restart --instance " + std::to_string(k + 1)); }

namespace {

Reply post(const std::string& url, const std::string& ca_pem, const std::string& name, const json& body,
           const std::string& token) {
  platform::net::HttpPostOptions options;
  options.ca_pem = ca_pem;
  options.connect_timeout_ms = 3'000;
  options.total_timeout_ms = 30'000;
  if (!token.empty()) options.header_block = "Authorization: Bearer " + token;
  const platform::net::HttpPostResult result = platform::net::http_post(url + "/v1/" + name, body.dump(), options);
  Reply reply;
  // A transport error counts as lost only when the request had been sent. A connection that failed
  // before sending gives neither reached nor lost, which outcome_of reports as failed.
  if (result.error != platform::net::HttpError::none) {
    reply.lost = result.request_sent;
    return reply;
  }
  reply.status = result.status;
  reply.body = json::parse(result.body, nullptr, false);
  // Anything but the service's JSON (the proxy's own page when an instance died under the
  // request) may follow a call an instance carried out.
  if (!reply.body.is_object()) {
    reply.lost = true;
    return reply;
  }
  reply.reached = true;
  reply.outcome = reply.body.value("outcome", "");
  return reply;
}

Outcome outcome_of(const Reply& reply, const char* applied, const char* maybe_applied) {
  // Order matters: lost is tested first, so a non-JSON reply is indeterminate whatever its status.
  // For a transfer, 200 with "done" succeeds, "unconfirmed" is indeterminate, and any other
  // outcome fails. An open passes no applied value, so it never succeeds.
  if (reply.lost) return Outcome::indeterminate;
  if (!reply.reached || reply.status != 200) return Outcome::failed;  // refused, or never taken
  if (applied && reply.outcome == applied) return Outcome::succeeded;
  if (reply.outcome == maybe_applied) return Outcome::indeterminate;
  return Outcome::failed;
}

}  // namespace

std::string ServiceFront::log_in(const std::string& account, const std::string& password, std::string& why) const {
  const Reply reply = post(url_, ca_pem_, "log-in", {{"account", account}, {"password", password}}, {});
  if (reply.outcome == "logged_in") return reply.body.value("token", "");
  // Reached but not logged in gives the whole JSON reply; an unreached or lost call gives only the
  // proxy's URL.
  why = reply.reached ? reply.body.dump() : "no answer from " + url_;
  return {};
}

Outcome ServiceFront::open(const std::string& token, const std::string& publisher, bool& reached) const {
  const Reply reply = post(url_, ca_pem_, "open", {{"publisher", publisher}}, token);
  reached = reply.reached;
  return outcome_of(reply, nullptr, "open");
}

Outcome ServiceFront::transfer(const std::string& token, const std::string& recipient, const std::string& amount_text,
                               bool& reached) const {
  const Reply reply = post(url_, ca_pem_, "transfer", {{"recipient", recipient}, {"amount", amount_text}}, token);
  reached = reply.reached;
  return outcome_of(reply, "done", "unconfirmed");
}

}  // namespace ledger
