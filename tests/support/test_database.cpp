/*
 * Gives each ScratchDatabase a database of its own on the test server and sets it up through an
 * administrator connection. The constructor connects as administrator, creates the database,
 * switches the session to it, then runs schema.sql, optionally demo.sql, and
 * deployment_account.sql. Each SQL file goes through run_file_for, which fills in placeholders,
 * converts the text from UTF-8 to GBK and hands it to run() to be split into statements. The first
 * failure is stored in error_, which ok() reads. The destructor drops the database and every
 * account this object made.
 */
#include "support/test_database.h"

#include "deployment.h"
#include "platform/text.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace test_support {
namespace {

// A missing or unreadable file yields an empty string, which run_file_for reports as unreadable.
std::string read_sql_file(const std::string& file_name) {
  std::ifstream in(std::string(QUENBO_SQL_DIR) + "/" + file_name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement that contains `from` is not
  // expanded again; e.g. "{{TABLE}}x" with "t" becomes "tx" and the next search starts at index 1.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// A server just started (a cluster node still joining, say, on a loaded machine) may refuse
// the first connections: it is given forty tries a quarter of a second apart. (No <chrono>:
// this file is compiled to GBK, which <chrono>'s unit names do not survive.)
community::ConnectionPtr connect_admin(const DatabaseServer& server) {
  // Tries 1 to 40, with a sleep only after a failed try below 40: at most 39 sleeps of 250 ms
  // (about 9.75 s), then null.
  for (int attempt = 1;; ++attempt) {
    auto connection = community::db_connect(server.host, server.user, server.password, "", server.port);
    if (connection || attempt == 40) return connection;
    usleep(250 * 1000);
  }
}

// The process id keeps parallel test programs apart and the counter keeps databases within one
// program apart, e.g. "quenbo_t1234_0", then "quenbo_t1234_1".
std::string unique_name() {
  static std::atomic<int> counter{0};
  return "quenbo_t" + std::to_string(getpid()) + "_" + std::to_string(counter.fetch_add(1));
}

}  // namespace

DatabaseServer test_server() {
  const char* port = std::getenv("QUENBO_TEST_DB_PORT");
  return {"127.0.0.1", port ? static_cast<unsigned>(std::atoi(port)) : 3407u, "quenbo_test", "quenbo_test"};
}

ScratchDatabase::ScratchDatabase(Contents contents)
    : admin_server_(test_server()), server_(admin_server_), name_(unique_name()) {
  // The deployment account is named after the database: one per scratch database.
  server_.user = name_;
  // On a failed admin connection admin_ stays null, so run() returns false and the destructor
  // drops nothing.
  server_.password = "member-" + name_;
  admin_ = connect_admin(admin_server_);
  if (!admin_) {
    error_ = "the test database server on 127.0.0.1:" + std::to_string(admin_server_.port) +
             " does not answer; run the tests through scripts/test";
    return;
  }
  // The USE makes the SQL files below create their tables inside the new database.
  if (!community::db_execute(admin_.get(), "CREATE DATABASE `" + name_ + "` CHARACTER SET gbk COLLATE gbk_nopad_bin") ||
      !community::db_execute(admin_.get(), "USE `" + name_ + "`")) {
    error_ = "could not create " + name_;
    return;
  }
  community::db_set_session_setup(admin_.get(), "USE `" + name_ + "`");  // a reopened session too
  // Each step stops at its first failure and leaves run()'s message in error_; the last step's
  // result is visible only through error_.
  if (!run_file("schema.sql")) return;
  if (contents == Contents::demo && !run_file("demo.sql")) return;
  run_file("deployment_account.sql");
}

ScratchDatabase::~ScratchDatabase() {
  if (!admin_) return;
  community::db_execute(admin_.get(), "DROP DATABASE IF EXISTS `" + name_ + "`");
  community::db_execute(admin_.get(), "DROP USER IF EXISTS '" + server_.user + "'@'" + server_.host + "'");
  // Reviewer accounts are dropped by name at server_.host, the same host the deployment account
  // uses.
  for (const std::string& reviewer : reviewers_) {
    community::db_execute(admin_.get(), "DROP USER IF EXISTS '" + reviewer + "'@'" + server_.host + "'");
  }
}

DatabaseServer ScratchDatabase::add_reviewer(std::string_view suffix) {
  DatabaseServer reviewer = server_;
  reviewer.user = name_ + std::string(suffix);
  reviewer.password = "review-" + reviewer.user;
  // The name is recorded before the file runs, so the destructor drops an account even if its
  // creation failed partway. With name "quenbo_t1234_0" and suffix "_r", the user is
  // "quenbo_t1234_0_r" and the password is "review-quenbo_t1234_0_r".
  reviewers_.push_back(reviewer.user);
  // On failure every field of the returned DatabaseServer is empty.
  if (!run_file_for("review_account.sql", reviewer, {}, 0)) return {};
  return reviewer;
}

community::ConnectionPtr ScratchDatabase::connect_as(const DatabaseServer& account) const {
  return community::db_connect(account.host, account.user, account.password, name_, account.port);
}

community::ConnectionPtr ScratchDatabase::connect() const {
  return community::db_connect(server_.host, server_.user, server_.password, name_, server_.port);
}

community::ConnectionPtr ScratchDatabase::connect_as_administrator() const {
  return community::db_connect(admin_server_.host, admin_server_.user, admin_server_.password, name_,
                               admin_server_.port);
}

bool ScratchDatabase::run(std::string_view sql) {
  if (!admin_) return false;
  std::istringstream lines{std::string(sql)};
  std::string line, statement;
  std::string delimiter = ";";  // as the command-line client: "DELIMITER x" lines change it
  while (std::getline(lines, line)) {
    // Only lines that start with "--" at column 0 are skipped; a "--" later in a line stays in the
    // statement.
    if (line.rfind("--", 0) == 0) continue;
    // A DELIMITER line counts only between statements, when nothing but spaces and newlines has
    // been gathered; "DELIMITER //" sets "//".
    if (line.rfind("DELIMITER ", 0) == 0 && statement.find_first_not_of(" \n") == std::string::npos) {
      delimiter = line.substr(10);
      statement.clear();
      continue;
    }
    statement.append(line).append("\n");
    // A line that does not end with the delimiter keeps the statement open across lines.
    if (line.size() < delimiter.size() || line.compare(line.size() - delimiter.size(), delimiter.size(), delimiter) != 0) {
      continue;
    }
    // E.g. the line "SELECT 1;" is stored as "SELECT 1;\n", and dropping 2 characters leaves
    // "SELECT 1".
    statement.resize(statement.size() - 1 - delimiter.size());  // the newline and the delimiter
    if (!community::db_execute(admin_.get(), statement)) {
      // The statement is converted back to UTF-8 so the message reads correctly in test output.
      error_ = "refused (" + std::to_string(community::db_last_error(admin_.get())) +
               "): " + platform::text::gbk_to_utf8(statement);
      return false;
    }
    statement.clear();
  }
  // Text after the last delimiter is never executed.
  return true;
}

bool ScratchDatabase::run_file(const std::string& file_name, std::string_view table, int count) {
  return run_file_for(file_name, {}, table, count);
}

bool ScratchDatabase::run_file_for(const std::string& file_name, const DatabaseServer& reviewer,
                                   std::string_view table, int count) {
  std::string sql = read_sql_file(file_name);
  if (sql.empty()) {
    error_ = "cannot read " + std::string(QUENBO_SQL_DIR) + "/" + file_name;
    return false;
  }
  // Substitution happens in UTF-8, before the whole text is converted to GBK.
  replace_all(sql, "{{SITE_ID}}", deployment::stats_site_id);
  replace_all(sql, "{{TABLE}}", table);
  replace_all(sql, "{{COUNT}}", std::to_string(count));
  replace_all(sql, "{{USER}}", server_.user);
  replace_all(sql, "{{HOST}}", server_.host);
  replace_all(sql, "{{PASSWORD}}", server_.password);
  replace_all(sql, "{{REVIEWER}}", reviewer.user);
  replace_all(sql, "{{REVIEWER_PASSWORD}}", reviewer.password);
  return run(platform::text::utf8_to_gbk(sql));
}

bool ScratchDatabase::add_synthetic(community::sql::Category category, int count) {
  // The table name is GBK; it is converted to UTF-8 here because run_file_for converts the
  // filled-in text to GBK once.
  return run_file("synthetic.sql", platform::text::gbk_to_utf8(community::sql::category_table(category)), count);
}

// Returns empty both when the query is refused and when it returns no row.
std::string ScratchDatabase::value(std::string_view gbk_query) {
  std::string result;
  if (community::db_execute(admin_.get(), gbk_query)) {
    community::RecordSetPtr rows = community::db_get_record_set(admin_.get());
    community::db_read_column(rows.get(), 0, result);
  }
  return result;
}

}  // namespace test_support
