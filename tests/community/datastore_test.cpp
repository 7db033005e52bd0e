// The data store against the real test server: sending, reading rules, escaping, threads.
#include "community/datastore.h"
#include "community/statements.h"
#include "socket_compat.h"
#include "support/rendezvous.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>
#include <vector>

using namespace community;
using test_support::ScratchDatabase;

namespace {

// Each test gets a fresh ScratchDatabase and one connection that SetUp opens on it; a failed
// connect stops the test before its body runs.
class DataStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // Checked before connecting so that a broken scratch database reports its own error rather
    // than a null connection.
    ASSERT_TRUE(db.ok()) << db.error();
    connection = db.connect();
    ASSERT_TRUE(connection) << "cannot connect to " << db.name();
  }
  // Both settings are process-wide and tests install lambdas that capture their locals by
  // reference, so they are cleared after every test, pass or fail, or later statements would call
  // into a finished test's frame.
  void TearDown() override {
    db_set_statement_observer(nullptr);
    db_set_blocking_call_runner(nullptr);
  }

  // Three resources, newest first: 新 (with a NULL description), 中, 旧.
  void add_three_resources() {
    // The rows go in out of date order, so the order 新, 中, 旧 that the reads expect cannot come
    // from insertion order.
    ASSERT_TRUE(
        db.run("INSERT INTO 精品资源 (ID, 标题, 更新时间, 说明, 地址) VALUES "
               "('a', '旧', '2024-01-01 10:00:00', '说明旧', 'http://old'),"
               "('b', '新', '2024-03-01 10:00:00', NULL, 'http://new'),"
               "('c', '中', '2024-02-01 10:00:00', '说明中', 'http://mid');"))
        << db.error();
  }

  // Runs on the fixture's connection.
  RecordSetPtr query(std::string_view statement) { return query_on(connection.get(), statement); }
  // Static so that tests can run it on a second connection. A refused statement is reported, and
  // the record set is still fetched, which is then null, as the refused-statement test shows.
  static RecordSetPtr query_on(Connection* on, std::string_view statement) {
    EXPECT_TRUE(db_execute(on, statement)) << db_last_error(on);
    return db_get_record_set(on);
  }

  std::string read(RecordSet* rows, std::string_view column) {
    // The marker shows a failed read, because db_read_field leaves the variable as it was when it
    // cannot read.
    std::string value = "<unset>";
    db_read_field(rows, column, value);
    return value;
  }

  ScratchDatabase db;
  ConnectionPtr connection;
};

TEST_F(DataStore, ReadsTheRowUnderTheCursorUntilNextRowMovesOn) {
  add_three_resources();
  RecordSetPtr rows = query(sql::category_list(sql::Category::featured));
  ASSERT_TRUE(rows);
  // Repeated reads of different columns come from the same row.
  EXPECT_EQ(read(rows.get(), "标题"), "新");
  // Reads by name never move the cursor: after other columns, 标题 still reads the first row.
  EXPECT_EQ(read(rows.get(), "地址"), "http://new");
  EXPECT_EQ(read(rows.get(), "标题"), "新");
  EXPECT_EQ(read(rows.get(), "更新时间"), "2024-03-01 10:00:00");

  for (const char* title : {"新", "中", "旧"}) {
    EXPECT_EQ(read(rows.get(), "标题"), title);
    // db_next_row answers whether there was a row to pass over. It is true on all three steps,
    // including the step off the last row 旧.
    EXPECT_TRUE(db_next_row(rows.get()));
  }

  // Past the end: no row left to pass over, and reads see the last row.
  EXPECT_FALSE(db_next_row(rows.get()));
  // Once the cursor is past the end, every column still reads from the last row.
  EXPECT_EQ(read(rows.get(), "标题"), "旧");
  EXPECT_EQ(read(rows.get(), "ID"), "a");
}

TEST_F(DataStore, NullReadsEmptyAndFailedReadsKeepTheVariable) {
  add_three_resources();
  RecordSetPtr rows = query(sql::category_list(sql::Category::featured));
  std::string value = "kept";
  // A NULL column is a successful read that empties the variable, unlike a read of a column that
  // does not exist.
  EXPECT_TRUE(db_read_field(rows.get(), "说明", value));  // SQL NULL
  EXPECT_EQ(value, "");

  // Each case pairs a wrong name with a wrong index, so both read functions are tried on every
  // pass.
  struct Miss {
    const char* column;
    int index;
  };
  // Unknown names (compared byte for byte, so "id" is not "ID") and indexes outside the columns.
  for (const Miss& miss : {Miss{"标题x", 6}, Miss{"id", -1}, Miss{"", 100}}) {
    value = "kept";
    // The column name goes into the failure message, so a failing case can be found.
    EXPECT_FALSE(db_read_field(rows.get(), miss.column, value)) << miss.column;
    EXPECT_FALSE(db_read_column(rows.get(), miss.index, value)) << miss.index;
    // Every failed read leaves "kept" in place.
    EXPECT_EQ(value, "kept");
  }
  // Index 0 still reads the ID of the first row, 'b' for 新, so none of the misses moved the
  // cursor.
  EXPECT_TRUE(db_read_column(rows.get(), 0, value));
  EXPECT_EQ(value, "b");
}

TEST_F(DataStore, AQueryWithoutRowsLeavesTheVariableAsItWas) {
  // No row has this account: the statement succeeds and yields a record set with no rows.
  RecordSetPtr rows = query(sql::account_select(connection.get(), "nobody"));
  ASSERT_TRUE(rows);
  std::string account = "somebody";
  EXPECT_FALSE(db_read_field(rows.get(), "账号", account));
  EXPECT_EQ(account, "somebody");
  // On an empty set even the first step finds no row, and reads keep failing after it.
  EXPECT_FALSE(db_next_row(rows.get()));
  EXPECT_FALSE(db_read_field(rows.get(), "账号", account));
  EXPECT_EQ(account, "somebody");
}

TEST_F(DataStore, CountIsReadByColumnIndex) {
  add_three_resources();
  // The count is read by its position, so the name of the result column plays no part.
  RecordSetPtr rows = query(sql::category_count(sql::Category::featured));
  std::string count;
  EXPECT_TRUE(db_read_column(rows.get(), 0, count));
  EXPECT_EQ(count, "3");
}

TEST_F(DataStore, RecordSetsAreIndependentAndOutliveTheirConnection) {
  add_three_resources();
  RecordSetPtr first = query(sql::category_list(sql::Category::featured));
  RecordSetPtr second = query(sql::category_list(sql::Category::featured));
  // Moving the first set's cursor leaves the second set on its own first row, so each set keeps
  // its own cursor.
  ASSERT_TRUE(db_next_row(first.get()));
  EXPECT_EQ(read(first.get(), "标题"), "中");
  EXPECT_EQ(read(second.get(), "标题"), "新");
  // The record set is handed over once; a statement without result leaves none.
  EXPECT_FALSE(db_get_record_set(connection.get()));
  // No row has account 'zz': the update is still accepted, and it leaves no record set.
  ASSERT_TRUE(db_update(connection.get(), "Quenbo登录验证", "回执消息='改'", "账号='zz'"));
  EXPECT_FALSE(db_get_record_set(connection.get()));

  // Freeing the connection does not free the sets already handed out, which still read their rows.
  connection.reset();
  EXPECT_EQ(read(second.get(), "地址"), "http://new");
}

TEST_F(DataStore, RefusedStatementsAnswerFalseWithTheServersErrorAndNoRecordSet) {
  // The successful select leaves a record set waiting; the refusal after it must drop that set, as
  // the null check below shows.
  ASSERT_TRUE(db_execute(connection.get(), sql::settings_select()));
  EXPECT_FALSE(db_execute(connection.get(), "select 没有的列 from Quenbo盒子设置"));
  // db_last_error holds the server's error number for the connection's last statement, and 0 once
  // a statement succeeds.
  EXPECT_EQ(db_last_error(connection.get()), 1054u);
  EXPECT_FALSE(db_get_record_set(connection.get()));
  EXPECT_FALSE(db_execute(connection.get(), "selec nonsense"));
  EXPECT_EQ(db_last_error(connection.get()), 1064u);
  ASSERT_TRUE(db_execute(connection.get(), "select 1"));
  EXPECT_EQ(db_last_error(connection.get()), 0u);
}

TEST_F(DataStore, StatementEndsAtItsFirstZeroByte) {
  // The explicit length 22 keeps the zero byte and the text after it inside the string; only the
  // part before the zero byte is sent.
  const std::string text("select 7 as n\0 garbage", 22);
  RecordSetPtr rows = query(text);
  EXPECT_EQ(read(rows.get(), "n"), "7");
  EXPECT_EQ(db_last_statement(connection.get()), "select 7 as n");
}

TEST_F(DataStore, InsertAndUpdateSendTheExactText) {
  // db_insert sends "insert into <table> set <assignments>" with nothing added.
  EXPECT_TRUE(db_insert(connection.get(), "审核回执", "ID='bob'"));
  EXPECT_EQ(db_last_statement(connection.get()), "insert into 审核回执 set ID='bob'");
  ASSERT_TRUE(db.run("INSERT INTO Quenbo登录验证 (账号, Quenbo币) VALUES ('alice', '1'), ('carol', '1');"));

  EXPECT_TRUE(db_update(connection.get(), "Quenbo登录验证", "Quenbo币='5'", "账号='alice'"));
  EXPECT_EQ(db_last_statement(connection.get()), "update Quenbo登录验证 set Quenbo币='5' where 账号='alice'");
  // carol's row keeps 1, so the condition limited the update to alice.
  EXPECT_EQ(db.value("select Quenbo币 from Quenbo登录验证 where 账号='carol'"), "1");

  // No matching row: accepted, nothing changed.
  EXPECT_TRUE(db_update(connection.get(), "Quenbo登录验证", "Quenbo币='9'", "账号='nobody'"));
  EXPECT_EQ(db.value("select count(*) from Quenbo登录验证 where Quenbo币='9'"), "0");

  // An empty condition ends the text after the assignments and changes every row.
  EXPECT_TRUE(db_update(connection.get(), "Quenbo登录验证", "Quenbo币='3'", ""));
  EXPECT_EQ(db_last_statement(connection.get()), "update Quenbo登录验证 set Quenbo币='3'");
  EXPECT_EQ(db.value("select count(*) from Quenbo登录验证 where Quenbo币='3'"), "2");
}

TEST_F(DataStore, NullConnectionAndRecordSetDoNothing) {
  int seen = 0;
  // The observer counts every statement sent; it stays at 0, so no call on a null handle reaches
  // the server.
  db_set_statement_observer([&](const Connection*, std::string_view, bool) { ++seen; });
  EXPECT_FALSE(db_execute(nullptr, "select 1"));
  EXPECT_FALSE(db_get_record_set(nullptr));
  EXPECT_FALSE(db_insert(nullptr, "审核回执", "ID='bob'"));
  EXPECT_FALSE(db_update(nullptr, "审核回执", "ID='bob'", "ID='x'"));
  // A null connection answers rolled_back even though the body would commit.
  EXPECT_EQ(db_transaction(nullptr, [] { return TransactionEnd::commit; }), TransactionResult::rolled_back);
  EXPECT_EQ(db_last_statement(nullptr), "");
  // The lock for a null connection owns nothing, so nothing waits on it.
  EXPECT_FALSE(db_lock(nullptr).owns_lock());
  std::string value = "kept";
  EXPECT_FALSE(db_read_field(nullptr, "ID", value));
  EXPECT_FALSE(db_read_column(nullptr, 0, value));
  EXPECT_FALSE(db_next_row(nullptr));
  EXPECT_EQ(value, "kept");
  EXPECT_EQ(seen, 0);
}

TEST_F(DataStore, ConnectFailsOnBadCredentialsAndUnansweringServers) {
  const auto& server = db.server();
  // A wrong password and a missing database both give a null connection.
  EXPECT_FALSE(db_connect(server.host, server.user, "wrong-pw", db.name(), server.port));
  EXPECT_FALSE(db_connect(server.host, server.user, server.password, "no_such_db", server.port));

  // A listener that never answers the handshake: the connect gives up on its own.
  namespace sockets = test_support::sockets;
  const int listener = sockets::new_socket(false);
  ASSERT_GE(listener, 0);
  // The zeroed port lets bind pick any free loopback port; getsockname then reads which one it
  // chose.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The listen backlog lets the client's TCP connect complete while nothing ever accepts it or
  // writes a greeting, so the client can only wait for the handshake.
  ASSERT_EQ(listen(listener, 4), 0);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(db_connect("127.0.0.1", "u", "p", "d", ntohs(address.sin_port)));
  // Returning within 20 seconds shows the connect has its own time limit on the silent handshake.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  sockets::close_socket(listener);
}

TEST_F(DataStore, ObserverSeesEveryStatementWithItsOutcome) {
  std::vector<std::pair<std::string, bool>> seen;
  // Each record holds the statement's text and whether the server accepted it; the connection
  // passed in must be the one that sent it.
  db_set_statement_observer([&](const Connection* c, std::string_view text, bool accepted) {
    EXPECT_EQ(c, connection.get());
    seen.emplace_back(text, accepted);
  });
  db_execute(connection.get(), "select 1");
  db_execute(connection.get(), "selec 1");
  // After the observer is cleared, "select 2" is no longer recorded.
  db_set_statement_observer(nullptr);
  db_execute(connection.get(), "select 2");
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"select 1", true}, {"selec 1", false}}));
}

// Values that could end a quoted literal early if they were not escaped for GBK.
TEST_F(DataStore, HostileGbkValuesAreStoredByteForByteAndTouchNoOtherRow) {
  // The bystander's password, coins and empty receipt are checked at the end, showing that no
  // hostile value reached another row.
  ASSERT_TRUE(db.run("INSERT INTO Quenbo登录验证 (账号, 密码, Quenbo币) VALUES ('bystander', 'pw', '50');"));
  const std::string values[] = {
      "\xD5\x5C",   // a character whose second byte is the backslash
      "\xD5\x5C'",  // ... followed by a quote
      "it's",
      "back\\slash\\",
      "' OR '1'='1",
      "\xBF\x5C' OR '1'='1",  // 0xBF 0x5C is a character; the quote after it is a quote
      "\xC3\xFB\"\n\r\x1A%_",
  };
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    // The plain letter in front gives each value its own account name, and both the name and the
    // password carry the hostile bytes.
    const std::string name = "m" + value;
    ASSERT_TRUE(sql::db_insert(connection.get(), sql::account_insert(connection.get(), name, value)))
        << db_last_error(connection.get());
    RecordSetPtr rows = query(sql::account_select(connection.get(), name));
    EXPECT_EQ(read(rows.get(), "账号"), name);
    EXPECT_EQ(read(rows.get(), "密码"), value);
    // The read expects account_insert to store the account as the ID as well.
    EXPECT_EQ(read(rows.get(), "ID"), name);

    ASSERT_TRUE(sql::db_update(connection.get(), sql::balance_update(connection.get(), name, 77)));
    ASSERT_TRUE(sql::db_update(connection.get(), sql::open_receipt_update(connection.get(), name, value)));
    // Exactly one row carries 77, so the hostile name matched only its own row.
    EXPECT_EQ(db.value("select count(*) from Quenbo登录验证 where Quenbo币='77'"), "1");
    // Resetting the 77 to 0 lets the next value's count start again from zero.
    ASSERT_TRUE(db_update(connection.get(), "Quenbo登录验证", "Quenbo币='0'", "Quenbo币='77'"));
  }
  // One row for each value plus the bystander: no insert made more rows or fewer.
  EXPECT_EQ(db.value("select count(*) from Quenbo登录验证"), std::to_string(1 + std::size(values)));

  // The 0xBF 0x27 pair is not GBK: the server refuses to store it, and as a condition it
  // matches nothing; either way the quote after 0xBF never ends the literal.
  const std::string pair = "\xBF' OR '1'='1";
  EXPECT_FALSE(sql::db_insert(connection.get(), sql::account_insert(connection.get(), pair, pair)));
  // The insert is refused with the server's own error number.
  EXPECT_EQ(db_last_error(connection.get()), 1366u);
  // The update is accepted but matches no row, so the count of 77 below stays 0.
  EXPECT_TRUE(sql::db_update(connection.get(), sql::balance_update(connection.get(), pair, 77)));
  EXPECT_EQ(db.value("select count(*) from Quenbo登录验证 where Quenbo币='77'"), "0");

  EXPECT_EQ(db.value("select count(*) from Quenbo登录验证"), std::to_string(1 + std::size(values)));
  EXPECT_EQ(db.value("select 密码 from Quenbo登录验证 where 账号='bystander'"), "pw");
  EXPECT_EQ(db.value("select Quenbo币 from Quenbo登录验证 where 账号='bystander'"), "50");
  // The receipt is still empty, so open_receipt_update never reached the bystander.
  EXPECT_EQ(db.value("select 回执消息 from Quenbo登录验证 where 账号='bystander'"), "");
}

TEST_F(DataStore, ThreadsSharingAConnectionEachGetTheirOwnResults) {
  // Every selected number is unique, e.g. thread 2 in round 5 selects 2005, so a result taken from
  // another thread's statement cannot match by chance.
  constexpr int kThreads = 4, kRounds = 40;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        const std::string expected = std::to_string(t * 1000 + round);
        db_execute(connection.get(), "select " + expected + " as n");
        // Nothing locks the connection between the execute and the fetch, yet each thread must get
        // the set of its own select; a null set counts as wrong below.
        RecordSetPtr rows = db_get_record_set(connection.get());
        std::string value;
        if (!db_read_field(rows.get(), "n", value) || value != expected) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(DataStore, LibraryCallsRunThroughTheRunnerAndTheirResultsStayWithTheCallingThread) {
  // Each call on a thread of its own, as a program that keeps its window alive runs them.
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> calls{0};
  std::atomic<int> calls_on_caller{0};
  // The runner runs each blocking call on a new worker thread and joins it, so the call has
  // finished before the store goes on.
  db_set_blocking_call_runner([&](const BlockingCall& call) {
    ++calls;
    std::thread worker([&] {
      // Counts calls that ended up on the calling thread; the test expects none.
      if (std::this_thread::get_id() == caller) ++calls_on_caller;
      call();
    });
    worker.join();
  });
  std::vector<std::thread::id> observed_on;
  db_set_statement_observer(
      [&](const Connection*, std::string_view, bool) { observed_on.push_back(std::this_thread::get_id()); });

  ConnectionPtr own = db.connect();
  ASSERT_TRUE(own);
  // Opening the connection is exactly one blocking call.
  EXPECT_EQ(calls, 1);
  RecordSetPtr rows = query_on(own.get(), "SELECT 6*7 AS answer");
  EXPECT_EQ(read(rows.get(), "answer"), "42");
  EXPECT_FALSE(db_execute(own.get(), "SELECT * FROM no_such_table"));
  EXPECT_EQ(db_last_error(own.get()), 1142u);  // the deployment account may not read it
  EXPECT_FALSE(db_get_record_set(own.get()));
  // Connect and two statements (and a check of the session, had it been idle for long).
  EXPECT_GE(calls, 3);
  EXPECT_EQ(calls_on_caller, 0);
  // The observer saw the two statements, not the connect, and ran on the calling thread rather
  // than on the runner's worker.
  EXPECT_EQ(observed_on, (std::vector<std::thread::id>{caller, caller}));
}

TEST_F(DataStore, AHeldConnectionMakesOtherThreadsWait) {
  std::atomic<bool> sent{false};
  std::thread other;
  {
    // While this lock is alive, the other thread's db_execute on the same connection has to wait.
    ConnectionLock lock = db_lock(connection.get());
    other = std::thread([&] {
      db_execute(connection.get(), "select 1");
      sent = true;
    });
    // 150 ms gives the other thread time to send had it not been blocked; a pass does not prove
    // the wait, but a failure proves there was none.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(sent.load());
  }
  // Joined only after the lock has left its scope, so the waiting statement can run.
  other.join();
  EXPECT_TRUE(sent.load());
}

TEST_F(DataStore, TransactionCommitsOrRollsBackAsTheBodySays) {
  // alice starts at 10, and every rolled-back body must leave the 10 in place.
  ASSERT_TRUE(db.run("INSERT INTO Quenbo登录验证 (账号, Quenbo币) VALUES ('alice', '10');"));
  auto set_balance = [&](int coins) {
    return sql::db_update(connection.get(), sql::balance_update(connection.get(), "alice", coins));
  };
  EXPECT_EQ(db_transaction(connection.get(),
                           [&] {
                             set_balance(1);
                             return TransactionEnd::roll_back;
                           }),
            TransactionResult::rolled_back);
  EXPECT_EQ(db.value("select Quenbo币 from Quenbo登录验证 where 账号='alice'"), "10");

  // A refused statement that retrying cannot help: rolled back once, its error kept.
  int runs = 0;
  // The refused select makes the body roll back. A refusal that retrying cannot help runs the body
  // once, and its error can still be read after the transaction.
  EXPECT_EQ(db_transaction(connection.get(),
                           [&] {
                             ++runs;
                             set_balance(2);
                             return db_execute(connection.get(), "select 没有的列 from Quenbo盒子设置")
                                        ? TransactionEnd::commit
                                        : TransactionEnd::roll_back;
                           }),
            TransactionResult::rolled_back);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(db_last_error(connection.get()), 1054u);
  EXPECT_EQ(db.value("select Quenbo币 from Quenbo登录验证 where 账号='alice'"), "10");

  // A body that commits keeps its update: alice ends at 3.
  EXPECT_EQ(db_transaction(connection.get(),
                           [&] { return set_balance(3) ? TransactionEnd::commit : TransactionEnd::roll_back; }),
            TransactionResult::committed);
  EXPECT_EQ(db.value("select Quenbo币 from Quenbo登录验证 where 账号='alice'"), "3");
}

TEST_F(DataStore, DeadlockedTransactionIsRunAgainAndNoCoinIsLost) {
  // Both rows start at 10 and each transaction adds 1 to both, so 12 in each row shows that both
  // committed exactly once.
  ASSERT_TRUE(db.run("INSERT INTO Quenbo登录验证 (账号, Quenbo币) VALUES ('x', '10'), ('y', '10');"));
  ConnectionPtr other = db.connect();
  ASSERT_TRUE(other);
  // Two parties: each thread waits there until both hold the row they updated first.
  test_support::Rendezvous both_hold_one_row(2);
  std::atomic<int> runs{0};
  // Each adds a coin to both rows, in opposite orders: the first round deadlocks. Each thread
  // arrives in its first round whatever its first update answered, so the other never waits
  // for a thread that gave up.
  auto add_to_both = [&](Connection* c, const char* first, const char* second) {
    // Kept per call and captured by reference, so only the first run of the body meets at the
    // rendezvous; a run after that would wait for a partner that never comes.
    bool first_round = true;
    return db_transaction(c, [&] {
             ++runs;
             const auto add = [&](const char* who) {
               return db_execute(c,
                                 std::string("update Quenbo登录验证 set Quenbo币=Quenbo币+1 where 账号='") + who + "'");
             };
             const bool added_first = add(first);
             if (first_round) {
               first_round = false;
               EXPECT_TRUE(added_first) << first << ": error " << db_last_error(c);
               EXPECT_TRUE(both_hold_one_row.arrive_and_wait()) << "the other transaction never held its row";
             }
             // If the first update fails, the run rolls back without touching the second row.
             if (!added_first) return TransactionEnd::roll_back;
             // In the first round each second update waits on the row the other holds; the server
             // refuses one of them, and that transaction is run again.
             return add(second) ? TransactionEnd::commit : TransactionEnd::roll_back;
           }) == TransactionResult::committed;
  };
  bool committed_a = false, committed_b = false;
  std::thread a([&] { committed_a = add_to_both(connection.get(), "x", "y"); });
  std::thread b([&] { committed_b = add_to_both(other.get(), "y", "x"); });
  a.join();
  b.join();
  EXPECT_TRUE(committed_a);
  EXPECT_TRUE(committed_b);
  // Two first runs plus at least one run after the deadlock.
  EXPECT_GE(runs.load(), 3);
  EXPECT_EQ(db.value("select Quenbo币 from Quenbo登录验证 where 账号='x'"), "12");
  EXPECT_EQ(db.value("select Quenbo币 from Quenbo登录验证 where 账号='y'"), "12");
}

TEST(TextNumbers, LeadingDecimalIntegerAndPlainDecimal) {
  // Text beyond these bounds is expected to clamp to them.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  // Leading spaces and a sign are accepted; reading stops at the first non-digit ("1.5" gives 1,
  // "0x10" only its 0); no digits gives 0; overflow clamps to the bounds.
  const std::pair<const char*, std::int64_t> cases[] = {
      {"42", 42},
      {"-7", -7},
      {"+3", 3},
      {"  12abc", 12},
      {"1.5", 1},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"0x10", 0},
      {"99999999999999999999", kMax},
      {"-99999999999999999999", kMin},
      {"币5", 0},
  };
  for (const auto& [text, number] : cases) EXPECT_EQ(text_to_int(text), number) << text;
  // Plain decimal text, with a minus sign for negatives.
  EXPECT_EQ(int_to_text(-12), "-12");
  EXPECT_EQ(int_to_text(0), "0");
}

}  // namespace

namespace {

// A static object that still sends on and releases a connection at process exit, after the
// thread's own objects are gone (test fixtures and caches do this).
struct UsesItsConnectionAtExit {
  ConnectionPtr connection;
  // Runs during static destruction, after std::exit has begun, and then releases the connection
  // when the member is destroyed.
  ~UsesItsConnectionAtExit() { db_execute(connection.get(), "DO 1"); }
};

// EXPECT_EXIT runs the block in a child process. Exit code 0 with any output shows that sending
// and releasing at exit end cleanly.
TEST_F(DataStore, AConnectionUsedAndReleasedAtProcessExitEndsCleanly) {
  EXPECT_EXIT(
      {
        static UsesItsConnectionAtExit holder{db.connect()};
        db_execute(holder.connection.get(), "select 1");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
