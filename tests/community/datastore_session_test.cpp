// Lost sessions: the server cuts the connection (as a restart or a network fault would). The
// connection works again on a new session, never inside a transaction, and no statement whose
// answer was lost is sent twice.
#include "community/datastore.h"
#include "community/statements.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>  // also its durations: <chrono> itself holds a character GBK cannot encode
#include <vector>

using namespace community;
using test_support::ScratchDatabase;

namespace {

class DataStoreSession : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db.ok()) << db.error();
    connection = db.connect();
    admin = db.connect();
    ASSERT_TRUE(connection && admin);
    ASSERT_TRUE(db.run("INSERT INTO Quenbo登录验证 (账号, Quenbo币) VALUES ('alice', '10');"));
    db_set_statement_observer([this](const Connection* c, std::string_view statement, bool) {
      if (c == connection.get()) sent.emplace_back(statement);
    });
  }
  void TearDown() override { db_set_statement_observer(nullptr); }

  std::string value(Connection* c, std::string_view statement) {
    std::string text;
    if (!db_execute(c, statement)) return "<failed>";
    RecordSetPtr rows = db_get_record_set(c);
    db_read_column(rows.get(), 0, text);
    return text;
  }
  std::string session_id() { return value(connection.get(), "SELECT CONNECTION_ID()"); }
  // Cuts the connection's session from another connection, as the server does when it goes.
  void cut(const std::string& id) { ASSERT_TRUE(db_execute(admin.get(), "KILL CONNECTION " + id)); }
  std::string coins() { return db.value("SELECT Quenbo币 FROM Quenbo登录验证 WHERE 账号='alice'"); }
  bool set_coins(int n) { return sql::db_update(connection.get(), sql::balance_update(connection.get(), "alice", n)); }

  ScratchDatabase db;
  ConnectionPtr connection;
  ConnectionPtr admin;
  std::vector<std::string> sent;
};

TEST_F(DataStoreSession, AnIdleSessionThatWasCutIsReplacedBeforeTheNextStatement) {
  const std::string first = session_id();
  db_set_session_setup(connection.get(), "SET @who='alice'");
  cut(first);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // idle long enough to be checked before use
  EXPECT_EQ(value(connection.get(), "SELECT @who"), "alice");
  EXPECT_NE(session_id(), first);
}

TEST_F(DataStoreSession, AStatementWhoseAnswerWasLostIsNotSentAgain) {
  cut(session_id());
  sent.clear();
  EXPECT_FALSE(set_coins(3));
  EXPECT_TRUE(db_error_loses_session(db_last_error(connection.get())));
  EXPECT_EQ(sent.size(), 1u);
  // The next one goes out on a new session.
  EXPECT_TRUE(set_coins(4));
  EXPECT_EQ(coins(), "4");
}

TEST_F(DataStoreSession, ATransactionCutBeforeItsCommitRunsAgainOnANewSession) {
  int runs = 0;
  const TransactionResult result = db_transaction(connection.get(), [&] {
    ++runs;
    if (!set_coins(9)) return TransactionEnd::roll_back;
    if (runs == 1) cut(value(connection.get(), "SELECT CONNECTION_ID()"));
    // The rest of the first run fails: it must not slip out of the transaction.
    return set_coins(7) ? TransactionEnd::commit : TransactionEnd::roll_back;
  });
  EXPECT_EQ(result, TransactionResult::committed);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(coins(), "7");
}

TEST_F(DataStoreSession, ACommitWithoutAnAnswerIsReportedUnconfirmedAndNotRunAgain) {
  int runs = 0;
  const TransactionResult result = db_transaction(connection.get(), [&] {
    ++runs;
    if (!set_coins(5)) return TransactionEnd::roll_back;
    cut(value(connection.get(), "SELECT CONNECTION_ID()"));
    return TransactionEnd::commit;
  });
  EXPECT_EQ(result, TransactionResult::unconfirmed);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(coins(), "10");   // this time the server dropped it with the session
  EXPECT_TRUE(set_coins(6));  // and the connection works again
}

}  // namespace
