// A member who takes the deployment account out of the program file and turns it against the
// others, each attack with a real member beside it: the password change is undone, long
// statements and idle transactions are ended, a lock held elsewhere costs a member's click at
// most 10 s with nothing written, the connection cap leaves the administrators room, and a row
// with the empty name charges no visitor. Durations are printed for the README's figures.
#include "community/coin_transfer.h"
#include "community/datastore.h"
#include "community/reader_charge.h"
#include "community/server_failure.h"
#include "community/submission.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using community::Connection;
using community::ConnectionPtr;
using test_support::ScratchDatabase;

const std::string busy(community::server_busy_text);

// Seconds on a clock that never jumps (no <chrono>: its unit names do not survive the GBK build).
double now_s() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

class Stopwatch {
 public:
  double seconds() const { return now_s() - start_; }

 private:
  double start_ = now_s();
};

void report(const std::string& what, double seconds) { std::printf("[ figure ] %s: %.2f s\n", what.c_str(), seconds); }

class HostileMemberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db_.ok()) << db_.error();
    ASSERT_TRUE(db_.run("INSERT INTO Quenbo登录验证 (账号, 密码, Quenbo币, 回执消息) VALUES "
                        "('alice01', 'secret1', '10', 'a'), ('bobby01', 'secret1', '5', 'b'), "
                        "('writer1', 'secret1', '7', 'w'), ('mallory', 'secret1', '3', 'm');\n"))
        << db_.error();
    admin_ = db_.connect_as_administrator();
    ASSERT_NE(admin_, nullptr);
  }

  // The accounts' balances and receipts, the receipts table and the submissions, as one text.
  std::string ledger() {
    return db_.value(
        "SELECT CONCAT((SELECT GROUP_CONCAT(账号, '=', Quenbo币, '/', 回执消息, '/', 正在审核的资源 ORDER BY 账号) "
        "FROM Quenbo登录验证), '|', (SELECT COUNT(*) FROM 审核回执), '|', (SELECT COUNT(*) FROM 投稿审核))");
  }

  // Whether the server still runs a statement of the session.
  bool running(const std::string& session_id) {
    return db_.value("SELECT COMMAND FROM information_schema.PROCESSLIST WHERE ID=" + session_id) == "Query";
  }
  bool session_exists(const std::string& session_id) {
    return db_.value("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=" + session_id) == "1";
  }
  static std::string session_id(Connection* connection) {
    std::string id;
    if (community::db_execute(connection, "SELECT CONNECTION_ID()")) {
      community::RecordSetPtr rows = community::db_get_record_set(connection);
      community::db_read_column(rows.get(), 0, id);
    }
    return id;
  }

  ScratchDatabase db_;
  ConnectionPtr admin_;
};

TEST_F(HostileMemberTest, AChangedPasswordIsPutBackWithinSeconds) {
  const char* changes[] = {
      "SET PASSWORD = PASSWORD('taken-over')",
      "SET PASSWORD FOR CURRENT_USER() = PASSWORD('taken-over')",
      "SET PASSWORD = ''",
      "SET PASSWORD = '*2470C0C06DEE42FD1618BB99005ADCA2EC9D1E19'",
  };
  ConnectionPtr connected = db_.connect();
  ASSERT_NE(connected, nullptr);
  for (const char* change : changes) {
    ConnectionPtr attacker = db_.connect();
    ASSERT_NE(attacker, nullptr) << change;
    // The server cannot refuse it: a session may always change its own password.
    ASSERT_TRUE(community::db_execute(attacker.get(), change)) << change;
    const Stopwatch locked_out;
    // A member already connected is not touched: only new connections need the password.
    EXPECT_EQ(community::transfer_coins(connected.get(), "alice01", "bobby01", "1"), community::TransferOutcome::done);
    ConnectionPtr member;
    while (!(member = db_.connect()) && locked_out.seconds() < 10) usleep(50 * 1000);
    ASSERT_NE(member, nullptr) << change << ": the password was not put back";
    report(std::string("member locked out after ") + change, locked_out.seconds());
    EXPECT_LT(locked_out.seconds(), 3.0) << change;
    EXPECT_EQ(community::db_connect(db_.server().host, db_.server().user, "taken-over", db_.name(), db_.server().port),
              nullptr);
  }
}

TEST_F(HostileMemberTest, LongStatementsEndWhetherOrNotTheSessionLiftsItsLimit) {
  struct Attack {
    const char* setup;
    const char* statement;
    double at_most;  // s, from sending to the end of the statement on the server
  } attacks[] = {
      {"DO 0", "SELECT SLEEP(60)", 11.0},                                   // the account's statement time
      {"SET SESSION max_statement_time=0", "SELECT SLEEP(60)", 13.0},      // the watchdog event
      {"DO 0", "SET STATEMENT max_statement_time=0 FOR SELECT SLEEP(60)", 13.0},
  };
  constexpr int kAttacks = 3;
  ConnectionPtr attackers[kAttacks];
  std::string ids[kAttacks];
  for (int i = 0; i < kAttacks; ++i) {
    attackers[i] = db_.connect();
    ASSERT_NE(attackers[i], nullptr);
    ids[i] = session_id(attackers[i].get());
    ASSERT_TRUE(community::db_execute(attackers[i].get(), attacks[i].setup));
  }
  const Stopwatch since_sent;
  std::vector<std::thread> threads;
  for (int i = 0; i < kAttacks; ++i) {
    threads.emplace_back([&, i] { community::db_execute(attackers[i].get(), attacks[i].statement); });
  }
  usleep(500 * 1000);
  // A member beside them is served at once.
  ConnectionPtr member = db_.connect();
  ASSERT_NE(member, nullptr);
  const Stopwatch transfer;
  EXPECT_EQ(community::transfer_coins(member.get(), "alice01", "bobby01", "2"), community::TransferOutcome::done);
  EXPECT_LT(transfer.seconds(), 2.0);

  double ended[kAttacks] = {0, 0, 0};
  for (int left = kAttacks; left > 0 && since_sent.seconds() < 20;) {
    usleep(100 * 1000);
    for (int i = 0; i < kAttacks; ++i) {
      if (ended[i] == 0 && !running(ids[i])) {
        ended[i] = since_sent.seconds();
        --left;
      }
    }
  }
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kAttacks; ++i) {
    report(std::string(attacks[i].setup) + "; " + attacks[i].statement + " ended after", ended[i]);
    EXPECT_GT(ended[i], 0) << attacks[i].statement << " still runs";
    EXPECT_LE(ended[i], attacks[i].at_most) << attacks[i].statement;
  }
}

TEST_F(HostileMemberTest, AnIdleTransactionOnTheMembersRowsIsEndedAndTheMembersTransferGoesThrough) {
  const std::vector<std::vector<const char*>> lockers = {
      {"SET SESSION idle_transaction_timeout=0", "START TRANSACTION", "SELECT * FROM Quenbo登录验证 FOR UPDATE"},
      {"SET SESSION TRANSACTION ISOLATION LEVEL SERIALIZABLE", "START TRANSACTION", "SELECT * FROM Quenbo登录验证"},
      {"START TRANSACTION", "update Quenbo登录验证 set 回执消息='x' where 账号='mallory'",
       "update Quenbo登录验证 set Quenbo币=Quenbo币"},
  };
  for (const auto& statements : lockers) {
    const std::string label = statements.back();
    ConnectionPtr attacker = db_.connect();
    ASSERT_NE(attacker, nullptr);
    const std::string id = session_id(attacker.get());
    for (const char* statement : statements) ASSERT_TRUE(community::db_execute(attacker.get(), statement)) << statement;
    const std::string before = ledger();

    ConnectionPtr member = db_.connect();
    ASSERT_NE(member, nullptr);
    const Stopwatch transfer;
    const community::TransferOutcome outcome = community::transfer_coins(member.get(), "alice01", "bobby01", "1");
    report("transfer beside an idle transaction (" + label + ")", transfer.seconds());
    // The watchdog ends the idle session within about 6 s, inside the transfer's 10 s.
    EXPECT_EQ(outcome, community::TransferOutcome::done) << label;
    EXPECT_LE(transfer.seconds(), 10.5) << label;
    EXPECT_FALSE(session_exists(id)) << label;
    EXPECT_NE(ledger(), before) << label;
  }
  EXPECT_EQ(db_.value("SELECT CONCAT(Quenbo币, 回执消息) FROM Quenbo登录验证 WHERE 账号='mallory'"), "3m");
}

// Another session (here an administrator's, which nothing ends) holds every member's row: each of
// a member's writing clicks gives up within 10 s, retries included, says the server is busy and
// writes nothing; once the rows are free the same click goes through.
TEST_F(HostileMemberTest, RowsLockedElsewhereCostAClickAtMostTenSecondsAndWriteNothing) {
  ASSERT_TRUE(community::db_execute(admin_.get(), "START TRANSACTION"));
  ASSERT_TRUE(community::db_execute(admin_.get(), "SELECT * FROM Quenbo登录验证 FOR UPDATE"));
  community::db_get_record_set(admin_.get());
  const std::string before = ledger();

  struct Click {
    std::string message;
    double seconds = 0;
  };
  Click transfer, opening, submission;
  auto run = [this](Click& click, auto operation) {
    ConnectionPtr member = db_.connect();
    if (!member) return;
    const Stopwatch watch;
    click.message = operation(member.get());
    click.seconds = watch.seconds();
  };
  std::thread transfer_thread(run, std::ref(transfer), [](Connection* c) {
    const community::TransferOutcome outcome = community::transfer_coins(c, "alice01", "bobby01", "2");
    return community::transfer_message(outcome, community::db_last_error(c));
  });
  std::thread opening_thread(run, std::ref(opening), [](Connection* c) {
    std::string balance;
    return community::pay_for_opening(c, "alice01", "writer1", balance).message;
  });
  std::thread submission_thread(run, std::ref(submission), [](Connection* c) {
    return community::submit_proposal(c, "alice01", {"标题", "说明说明说明", "http://127.0.0.1/x", "精品资源"}).message;
  });
  transfer_thread.join();
  opening_thread.join();
  submission_thread.join();
  const std::pair<const char*, const Click*> clicks[] = {
      {"transfer", &transfer}, {"opening", &opening}, {"submission", &submission}};
  for (const auto& [name, click] : clicks) {
    report(std::string(name) + " against rows locked elsewhere", click->seconds);
    EXPECT_EQ(click->message, busy) << name;
    EXPECT_LE(click->seconds, 10.5) << name;
    EXPECT_GE(click->seconds, 5.0) << name << ": gave up before its retries";
  }
  EXPECT_EQ(ledger(), before);

  ASSERT_TRUE(community::db_execute(admin_.get(), "ROLLBACK"));
  ConnectionPtr member = db_.connect();
  EXPECT_EQ(community::transfer_coins(member.get(), "alice01", "bobby01", "2"), community::TransferOutcome::done);
}

// A prepared XA transaction outlives its session and every watchdog: only an administrator ends
// it. Meanwhile each click on the rows it holds still ends within 10 s, busy, with nothing written.
TEST_F(HostileMemberTest, APreparedXaTransactionHoldsRowsUntilAnAdministratorEndsIt) {
  const std::string xid = "'" + db_.name() + "'";
  struct Rollback {
    Connection* admin;
    std::string xid;
    ~Rollback() { community::db_execute(admin, "XA ROLLBACK " + xid); }
  } rollback{admin_.get(), xid};
  {
    ConnectionPtr attacker = db_.connect();
    ASSERT_NE(attacker, nullptr);
    for (const std::string& statement :
         {"XA START " + xid, std::string("update Quenbo登录验证 set 回执消息=IF(账号='mallory','x',回执消息)"),
          "XA END " + xid, "XA PREPARE " + xid}) {
      ASSERT_TRUE(community::db_execute(attacker.get(), statement)) << statement;
    }
  }
  const std::string before = ledger();
  ConnectionPtr member = db_.connect();
  ASSERT_NE(member, nullptr);
  const Stopwatch transfer;
  const community::TransferOutcome outcome = community::transfer_coins(member.get(), "alice01", "bobby01", "2");
  report("transfer against a prepared XA transaction", transfer.seconds());
  EXPECT_EQ(outcome, community::TransferOutcome::server_failure);
  EXPECT_EQ(community::transfer_message(outcome, community::db_last_error(member.get())), busy);
  EXPECT_LE(transfer.seconds(), 10.5);
  EXPECT_EQ(ledger(), before);

  ASSERT_TRUE(community::db_execute(admin_.get(), "XA ROLLBACK " + xid));
  EXPECT_EQ(community::transfer_coins(member.get(), "alice01", "bobby01", "2"), community::TransferOutcome::done);
}

TEST_F(HostileMemberTest, TheAccountsConnectionsStopBelowTheServersAndAdministratorsStillGetIn) {
  const std::string user = "User='" + db_.server().user + "'";
  EXPECT_EQ(db_.value("SELECT max_user_connections FROM mysql.user WHERE " + user),
            db_.value("SELECT @@max_connections - 20"));
  EXPECT_EQ(db_.value("SELECT CAST(max_statement_time AS SIGNED) FROM mysql.user WHERE " + user), "10");

  // The cap lowered to five so that the test fills it without filling the server.
  ASSERT_TRUE(db_.run("GRANT USAGE ON *.* TO '" + db_.server().user + "'@'" + db_.server().host +
                      "' WITH MAX_USER_CONNECTIONS 5;\n"))
      << db_.error();
  ConnectionPtr member = db_.connect();
  ASSERT_NE(member, nullptr);
  std::vector<ConnectionPtr> flood;
  for (ConnectionPtr c; flood.size() < 10 && (c = db_.connect());) flood.push_back(std::move(c));
  EXPECT_EQ(flood.size(), 4u);

  // A member not yet connected is kept out; one who is keeps working; administrators get in.
  EXPECT_EQ(db_.connect(), nullptr);
  EXPECT_EQ(community::transfer_coins(member.get(), "alice01", "bobby01", "1"), community::TransferOutcome::done);
  EXPECT_NE(db_.connect_as_administrator(), nullptr);
  flood.pop_back();
  EXPECT_NE(db_.connect(), nullptr);
}

TEST_F(HostileMemberTest, ARowWithTheEmptyNameChargesNoVisitor) {
  ConnectionPtr attacker = db_.connect();
  ASSERT_NE(attacker, nullptr);
  for (const char* name : {"", "   ", "\xA1\xA1 \t"}) {
    EXPECT_FALSE(community::db_execute(attacker.get(), std::string("insert into Quenbo登录验证 set 账号='") + name +
                                                            "',密码='123456'"))
        << "[" << name << "]";
  }
  ASSERT_TRUE(db_.run("INSERT INTO Quenbo登录验证 (账号, 密码, Quenbo币) VALUES ('', '', '100');\n")) << db_.error();
  const std::string before = ledger();

  ConnectionPtr visitor = db_.connect();
  std::string balance;
  const community::OpeningResult other = community::pay_for_opening(visitor.get(), "", "writer1", balance);
  EXPECT_EQ(other.outcome, community::OpeningOutcome::no_coin);
  EXPECT_EQ(other.message, "您的Quenbo币不足，无法打开该资源");
  EXPECT_EQ(community::pay_for_opening(visitor.get(), "", community::official_account, balance).outcome,
            community::OpeningOutcome::open);
  EXPECT_EQ(ledger(), before);
  EXPECT_EQ(balance, "");
}

// Whoever answers in the server's place may ask the client for a local file: the client sends none.
TEST_F(HostileMemberTest, TheClientSendsNoLocalFile) {
  char file_name[] = "/tmp/quenbo-local-infile-XXXXXX";
  const int fd = mkstemp(file_name);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "secret\n", 7), 7);
  close(fd);
  ASSERT_TRUE(db_.run("CREATE TABLE 本地文件 (行 VARCHAR(64));\n")) << db_.error();
  EXPECT_FALSE(community::db_execute(admin_.get(), std::string("LOAD DATA LOCAL INFILE '") + file_name +
                                                          "' INTO TABLE 本地文件"));
  unlink(file_name);
  EXPECT_EQ(db_.value("SELECT COUNT(*) FROM 本地文件"), "0");
}

}  // namespace
