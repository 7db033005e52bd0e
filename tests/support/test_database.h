// Scratch community databases on the test server that scripts/test starts (scripts/db fresh).
#pragma once

#include "community/datastore.h"
#include "community/statements.h"

#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct DatabaseServer {
  std::string host;
  unsigned port = 0;
  std::string user;
  std::string password;
};

// The test server: 127.0.0.1, port QUENBO_TEST_DB_PORT (3407 when unset), the test user (an
// administrator).
DatabaseServer test_server();

// A database of its own (so tests may run in parallel) holding the community schema, and the
// demo data when asked, with a deployment account of its own made by the project's SQL
// (scripts/sql/deployment_account.sql); both dropped again on destruction. Clients connect as
// that account; setting up and checking data goes through the administrator.
class ScratchDatabase {
 public:
  enum class Contents { schema, demo };
  explicit ScratchDatabase(Contents contents = Contents::schema);
  ~ScratchDatabase();
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

  // False when the server could not be reached or the database not made; error() says why.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& name() const { return name_; }
  // The server with the deployment account's name and password.
  const DatabaseServer& server() const { return server_; }

  // A new data-store connection to this database, as the client would open it (the deployment
  // account).
  community::ConnectionPtr connect() const;
  // A new connection to this database as the administrator, for setting up and checking.
  community::ConnectionPtr connect_as_administrator() const;

  // A reviewer's account for this database, made by scripts/sql/review_account.sql and dropped
  // with the database; its name is the database's name + `suffix`. Empty when it could not be made.
  DatabaseServer add_reviewer(std::string_view suffix);
  // A new connection to this database with another account.
  community::ConnectionPtr connect_as(const DatabaseServer& account) const;

  // Runs SQL given in GBK as the administrator: statements end with ";" at the end of a line (or
  // with the delimiter a "DELIMITER x" line sets, as in the command-line client), "--" lines are
  // comments. False, with error() set, at the first statement the server refuses.
  bool run(std::string_view sql);
  // Adds `count` synthetic resources to a category table.
  bool add_synthetic(community::sql::Category category, int count);
  // The first column of the first row of a query given in GBK, asked by the administrator;
  // empty when there is none.
  std::string value(std::string_view gbk_query);

 private:
  bool run_file(const std::string& file_name, std::string_view table = {}, int count = 0);
  // The file with the deployment account's placeholders filled in, and {{REVIEWER}} and
  // {{REVIEWER_PASSWORD}} with `reviewer`'s.
  bool run_file_for(const std::string& file_name, const DatabaseServer& reviewer, std::string_view table, int count);

  DatabaseServer admin_server_;
  DatabaseServer server_;
  std::string name_;
  std::string error_;
  std::vector<std::string> reviewers_;
  community::ConnectionPtr admin_;
};

}  // namespace test_support
