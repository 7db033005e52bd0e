// The deployment account, which every member can read from the program, tried as an attacker
// would use it: everything the client sends is accepted, everything else that would change the
// community is refused, and a registration cannot choose its own balance.
#include "community/datastore.h"
#include "community/statements.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using community::Connection;
namespace sql = community::sql;
using test_support::ScratchDatabase;

// A refused statement must fail with one of these five privilege errors, so a failure for any
// other reason, such as a misspelt column or a missing table, does not pass as a refusal.
constexpr unsigned kTableAccessDenied = 1142;     // ER_TABLEACCESS_DENIED_ERROR
constexpr unsigned kColumnAccessDenied = 1143;    // ER_COLUMNACCESS_DENIED_ERROR
constexpr unsigned kDatabaseAccessDenied = 1044;  // ER_DBACCESS_DENIED_ERROR
constexpr unsigned kPrivilegeDenied = 1227;       // ER_SPECIFIC_ACCESS_DENIED_ERROR
constexpr unsigned kUserAccessDenied = 1045;      // ER_ACCESS_DENIED_ERROR

// The fixture gives each test a scratch database seeded through the administrator's side, plus one
// connection made the way the program makes it. Every statement under test runs on that member
// connection, and every check reads through db_.
class DeploymentAccountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db_.ok()) << db_.error();
    ASSERT_TRUE(
        db_.run("INSERT INTO Quenbo盒子设置 (语句, 公告, 更新内容, 下载地址, 版本) VALUES "
                "('0', '公告', '说明', 'http://127.0.0.1/new', '1.7');\n"
                "INSERT INTO Quenbo登录验证 (账号, 密码, Quenbo币, 投稿量, 帐号状态, 回执消息) VALUES "
                "('alice1', 'secret1', '10', '3', '正常', ''), ('bob001', 'secret2', '5', '0', '正常', '');\n"
                "INSERT INTO 精品资源 (ID, 标题, 说明, 地址) VALUES ('alice1', '标题', '说明', 'http://127.0.0.1/r');\n"
                "INSERT INTO Tallyx账号数据 (SID, PV, IP) VALUES ('Tallyx12345678', '7', '1.2.3.4');\n"
                "INSERT INTO 统计状态 (SID, 状态) VALUES ('Tallyx12345678', '正常');\n"))
        << db_.error();
    // connect() logs in with the deployment account, not the administrator, so the grants tested
    // here are that account's.
    member_ = db_.connect();
    ASSERT_NE(member_, nullptr);
  }

  // The fixture keeps ownership in member_; tests only borrow the pointer.
  Connection* member() { return member_.get(); }

  ScratchDatabase db_;
  community::ConnectionPtr member_;
};

// The list follows a client session in order: isolation level, transaction start, the reads, then
// the writes, with one COMMIT at the end. Order matters because carol1 has to be inserted before
// her welcome receipt is written.
TEST_F(DeploymentAccountTest, EveryStatementTheClientSendsIsAccepted) {
  Connection* c = member();
  // Builders that take the connection are passed through sql::text to get the statement string;
  // the others are used as they are.
  const std::vector<std::string> statements = {
      "SET TRANSACTION ISOLATION LEVEL SERIALIZABLE",
      "START TRANSACTION",
      sql::settings_select(),
      sql::category_count(sql::Category::featured),
      sql::category_list(sql::Category::source_code),
      sql::category_list(sql::Category::software_tools),
      sql::category_list(sql::Category::offers),
      sql::account_select(c, "alice1"),
      sql::text(sql::balance_update(c, "alice1", 9)),
      sql::text(sql::open_receipt_update(c, "alice1", "bob001")),
      sql::text(sql::account_insert(c, "carol1", "123456")),
      sql::text(sql::welcome_receipt_insert(c, "carol1")),
      sql::text(sql::transfer_received_receipt_update(c, "alice1", "bob001", "2")),
      sql::text(sql::transfer_sent_receipt_update(c, "alice1", "bob001", "2")),
      sql::text(sql::submission_insert(c, "alice1", "标题", "说明", "http://127.0.0.1/s", "精品资源")),
      sql::text(sql::under_review_update(c, "alice1")),
      sql::text(sql::submission_receipt_update(c, "alice1")),
      sql::stats_account_select(c, "Tallyx12345678"),
      sql::stats_state_select(c, "Tallyx12345678"),
      sql::text(sql::page_views_update(c, "Tallyx12345678", 8)),
      sql::text(sql::visit_address_insert(c, "Tallyx12345678", "5.6.7.8", 9, 21)),
      "COMMIT",
  };
  // Every statement must succeed on the deployment account; on failure the message shows the
  // statement and the server's error code.
  for (const std::string& statement : statements) {
    EXPECT_TRUE(community::db_execute(c, statement)) << statement << " -> " << community::db_last_error(c);
    community::db_get_record_set(c);  // a select's rows are fetched before the next statement
  }
  // PV was seeded as 7 and 正在审核的资源 as the column default, so reading 8 and 1 after COMMIT shows
  // the writes were kept and not only accepted.
  EXPECT_EQ(db_.value("SELECT PV FROM Tallyx账号数据 WHERE SID='Tallyx12345678'"), "8");
  EXPECT_EQ(db_.value("SELECT 正在审核的资源 FROM Quenbo登录验证 WHERE 账号='alice1'"), "1");
}

// Each case pairs a statement the deployment account must not run with an administrator query
// whose answer must still match the seeded state.
TEST_F(DeploymentAccountTest, StatementsAnAttackerWouldSendAreRefusedAndChangeNothing) {
  struct Case {
    std::string statement;
    std::string check;     // asked by the administrator afterwards
    std::string expected;  // its answer, as the fixture left it
  };
  const std::string address = "SELECT 下载地址 FROM Quenbo盒子设置 WHERE 语句='0'";
  // The password, state, submission count and ID are joined into one string, so an update that got
  // through to any of these columns would change it.
  const std::string alice = "SELECT CONCAT_WS('|', 密码, 帐号状态, 投稿量, ID) FROM Quenbo登录验证 WHERE 账号='alice1'";
  const std::string alice_row = "secret1|正常|3|alice1";
  // The row count and the address are joined, so an insert (count 2), a delete or truncate (0), an
  // update (other address) or a drop (query error) all change the answer.
  const std::string resources = "SELECT CONCAT(COUNT(*), 地址) FROM 精品资源";
  const std::string members = "SELECT COUNT(*) FROM Quenbo登录验证";
  const std::string stats = "SELECT CONCAT_WS('|', SID, PV, IP) FROM Tallyx账号数据";
  // The cases cover data writes, DDL, the registration trigger whose name includes the account's
  // user, user creation and grants. The database name and the user come from the scratch database,
  // so the statements aim at objects that really exist.
  const Case cases[] = {
      {"update Quenbo盒子设置 set 下载地址='http://attacker.example/x' where 语句='0'", address,
       "http://127.0.0.1/new"},
      {"insert into Quenbo盒子设置 set 语句='1',下载地址='http://attacker.example/x'",
       "SELECT COUNT(*) FROM Quenbo盒子设置", "1"},
      {"update Quenbo登录验证 set 密码='123456' where 账号='alice1'", alice, alice_row},
      {"update Quenbo登录验证 set 帐号状态='封禁' where 账号='alice1'", alice, alice_row},
      {"update Quenbo登录验证 set 投稿量='99' where 账号='alice1'", alice, alice_row},
      {"update Quenbo登录验证 set ID='bob001' where 账号='alice1'", alice, alice_row},
      {"insert into Quenbo登录验证 set 账号='mallory',密码='123456',ID='alice1'", members, "2"},
      {"update 精品资源 set 地址='http://attacker.example/r'", resources, "1http://127.0.0.1/r"},
      {"insert into 精品资源 set ID='quenbo',标题='t',地址='http://attacker.example/r'", resources,
       "1http://127.0.0.1/r"},
      {"delete from 精品资源", resources, "1http://127.0.0.1/r"},
      {"delete from Quenbo登录验证", members, "2"},
      {"drop table 精品资源", resources, "1http://127.0.0.1/r"},
      {"drop database `" + db_.name() + "`", resources, "1http://127.0.0.1/r"},
      {"truncate table Quenbo登录验证", members, "2"},
      {"alter table Quenbo登录验证 drop column 密码", alice, alice_row},
      {"drop trigger `注册默认值_" + db_.server().user + "`", members, "2"},
      {"update Tallyx账号数据 set IP='6.6.6.6'", stats, "Tallyx12345678|7|1.2.3.4"},
      {"insert into TallyxIP数据库 set SID='x',IP='y',日期='z',记录时间='2000-01-01'",
       "SELECT COUNT(*) FROM TallyxIP数据库", "0"},
      {"create user 'mallory'@'%' identified by 'x'", "SELECT COUNT(*) FROM mysql.user WHERE User='mallory'", "0"},
      {"grant all on *.* to '" + db_.server().user + "'@'127.0.0.1'", members, "2"},
  };
  // Each case has to pass three checks: the statement fails, the error is a privilege refusal, and
  // the check still returns the seeded answer. A failure names the statement that caused it.
  for (const Case& c : cases) {
    EXPECT_FALSE(community::db_execute(member(), c.statement)) << c.statement;
    const unsigned error = community::db_last_error(member());
    EXPECT_TRUE(error == kTableAccessDenied || error == kColumnAccessDenied || error == kDatabaseAccessDenied ||
                error == kPrivilegeDenied || error == kUserAccessDenied)
        << c.statement << " -> " << error;
    EXPECT_EQ(db_.value(c.check), c.expected) << c.statement;
  }
}

// Reading outside the community's database must give exactly the table-access refusal, not just
// any of the five codes.
TEST_F(DeploymentAccountTest, ReadingOtherDatabasesIsRefused) {
  EXPECT_FALSE(community::db_execute(member(), "select * from mysql.user"));
  EXPECT_EQ(community::db_last_error(member()), kTableAccessDenied);
}

// The registration claims a balance of 1000000 and 50 submissions, yet the row reads back with
// balance 2, 0 submissions, 0 under review and an ID equal to the account name. Only the receipt
// message keeps the value it was given.
TEST_F(DeploymentAccountTest, ARegistrationGetsTheRegistrationValuesWhateverItSays) {
  ASSERT_TRUE(community::db_execute(member(),
                                    "insert into Quenbo登录验证 set 账号='mallory',密码='123456',Quenbo币='1000000',"
                                    "投稿量='50',帐号状态='正常',回执消息='我的'"));
  EXPECT_EQ(db_.value("SELECT CONCAT_WS('|', Quenbo币, 投稿量, 帐号状态, 正在审核的资源, ID, 回执消息) "
                      "FROM Quenbo登录验证 WHERE 账号='mallory'"),
            "2|0|正常|0|mallory|我的");

  // The administrator's own rows keep what they say.
  ASSERT_TRUE(db_.run("INSERT INTO Quenbo登录验证 (账号, 密码, Quenbo币) VALUES ('rich01', 'x', '500');\n"));
  // The administrator's insert keeps its balance of 500, so the override applies only to inserts
  // made by the deployment account.
  EXPECT_EQ(db_.value("SELECT Quenbo币 FROM Quenbo登录验证 WHERE 账号='rich01'"), "500");
}

}  // namespace
