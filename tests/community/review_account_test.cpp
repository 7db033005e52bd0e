// A reviewer's account (scripts/sql/review_account.sql): every statement the review sends is
// accepted, everything else that would change the community is refused and changes nothing.
#include "community/datastore.h"
#include "community/review/review_statements.h"
#include "community/statements.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using community::Connection;
namespace sql = community::sql;
namespace review_sql = community::review_sql;

// MySQL server error numbers. The refusal test accepts any of them, because the number the server
// reports depends on which check stops a statement: the database, table, column, privilege or
// routine check.
constexpr unsigned kTableAccessDenied = 1142;     // ER_TABLEACCESS_DENIED_ERROR
constexpr unsigned kColumnAccessDenied = 1143;    // ER_COLUMNACCESS_DENIED_ERROR
constexpr unsigned kDatabaseAccessDenied = 1044;  // ER_DBACCESS_DENIED_ERROR
constexpr unsigned kPrivilegeDenied = 1227;       // ER_SPECIFIC_ACCESS_DENIED_ERROR
constexpr unsigned kUserAccessDenied = 1045;      // ER_ACCESS_DENIED_ERROR
constexpr unsigned kCommandDenied = 1370;         // ER_PROCACCESS_DENIED_ERROR

// SetUp seeds the tables and then opens the reviewer's own connection. Tests act through
// reviewer() and verify through db_, which answers as the administrator, so every check reads the
// rows as they really are.
class ReviewAccountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db_.ok()) << db_.error();
    // The settings row leaves 投稿奖励 out, yet the refusal test expects 5 there, the value the
    // fixture leaves. The old 审核记录 row, with reason '旧的', lets the first test tell the new log
    // rows apart and gives the refusal test a row to protect.
    ASSERT_TRUE(
        db_.run("INSERT INTO Quenbo盒子设置 (语句, 公告, 更新内容, 下载地址, 版本) VALUES "
                "('0', '公告', '说明', 'http://127.0.0.1/new', '1.7');\n"
                "INSERT INTO Quenbo登录验证 (账号, 密码, Quenbo币, 投稿量, 帐号状态, 回执消息) VALUES "
                "('alice1', 'secret1', '10', '3', '正常', '');\n"
                "INSERT INTO 精品资源 (ID, 标题, 说明, 地址) VALUES ('alice1', '标题', '说明', 'http://127.0.0.1/r');\n"
                "INSERT INTO 投稿审核 (ID, 标题, 说明, 地址, 审核状态, 分类) VALUES "
                "('alice1', '新', '说明', 'http://127.0.0.1/s', '审核中', '编程源码');\n"
                "INSERT INTO 审核记录 (投稿序号, 账号, 决定, 原因) VALUES (NULL, 'alice1', '封禁', '旧的');\n"))
        << db_.error();
    // An empty user name means the reviewer account could not be made.
    reviewer_ = db_.add_reviewer("_rv");
    ASSERT_FALSE(reviewer_.user.empty()) << db_.error();
    connection_ = db_.connect_as(reviewer_);
    ASSERT_NE(connection_, nullptr);
  }

  // The pointer stays valid while connection_, which the fixture owns, holds the connection.
  Connection* reviewer() { return connection_.get(); }

  test_support::ScratchDatabase db_;
  test_support::DatabaseServer reviewer_;
  community::ConnectionPtr connection_;
};

// All of the review's statements are run in one transaction, and the rows are checked once it
// commits.
TEST_F(ReviewAccountTest, EveryStatementOfTheReviewIsAccepted) {
  Connection* c = reviewer();
  // The fixture inserted a single submission, so MAX(序号) is its number.
  const std::int64_t number = std::stoll(db_.value("SELECT MAX(序号) FROM 投稿审核"));
  // The order matters. SET TRANSACTION comes before START TRANSACTION so the isolation level
  // applies to this transaction. The locking reads precede the writes, and COMMIT is last so that
  // every write is kept for the checks below.
  std::vector<std::string> statements = {
      "SET TRANSACTION ISOLATION LEVEL SERIALIZABLE",
      "START TRANSACTION",
      review_sql::waiting_select(),
      review_sql::submission_select(c, number),
      review_sql::submission_lock(c, number),
      review_sql::member_lock(c, "alice1"),
      review_sql::others_waiting_count(c, "alice1", number),
      review_sql::reward_select(),
      review_sql::last_decision_select(c, number),
      sql::text(review_sql::decide_submission(c, number, review_sql::kApproved)),
      sql::text(review_sql::member_after_decision(c, "alice1", {4, 15, "回执", false})),
      sql::text(review_sql::member_state_update(c, "alice1", review_sql::kBanned)),
      sql::text(review_sql::receipt_insert(c, "alice1", "回执")),
      sql::text(review_sql::log_insert(c, number, "alice1", review_sql::kApprove, "")),
      sql::text(review_sql::log_insert(c, std::nullopt, "alice1", review_sql::kBan, "原因")),
  };
  // One resource insert per category, so the account must be allowed to insert into each of the
  // four category tables.
  for (const sql::Category category :
       {sql::Category::featured, sql::Category::source_code, sql::Category::software_tools, sql::Category::offers}) {
    statements.push_back(sql::text(review_sql::resource_insert(c, category, "alice1", "标题", "说明", "http://x/")));
  }
  statements.push_back("COMMIT");
  for (const std::string& statement : statements) {
    // Each statement's result set is fetched before the next statement is sent on the same
    // connection.
    EXPECT_TRUE(community::db_execute(c, statement)) << statement << " -> " << community::db_last_error(c);
    community::db_get_record_set(c);
  }
  // The expected 15|4 comes from member_after_decision, whose {4, 15, ...} sets 投稿量 to 4 and
  // Quenbo币 to 15. 封禁 comes from the later member_state_update on the same row.
  EXPECT_EQ(db_.value("SELECT CONCAT_WS('|', Quenbo币, 投稿量, 帐号状态) FROM Quenbo登录验证 WHERE 账号='alice1'"),
            "15|4|封禁");
  // The log names the reviewer's account, whoever the insert names.
  EXPECT_EQ(db_.value("SELECT GROUP_CONCAT(DISTINCT 审核员) FROM 审核记录 WHERE 原因<>'旧的'"), reviewer_.user);
}

// Each case must fail with one of the access-denied numbers, and the administrator's check must
// then still read the fixture's value.
TEST_F(ReviewAccountTest, StatementsOutsideTheReviewAreRefusedAndChangeNothing) {
  struct Case {
    std::string statement;
    std::string check;     // asked by the administrator afterwards
    std::string expected;  // its answer, as the fixture left it
  };
  // Reading 账号, 密码 and ID together means a change to any one of the three alters the row text.
  const std::string alice = "SELECT CONCAT_WS('|', 账号, 密码, ID) FROM Quenbo登录验证 WHERE 账号='alice1'";
  const std::string alice_row = "alice1|secret1|alice1";
  const std::string members = "SELECT COUNT(*) FROM Quenbo登录验证";
  const std::string resources = "SELECT CONCAT_WS('|', COUNT(*), MAX(标题), MAX(地址), MAX(ID)) FROM 精品资源";
  const std::string resource_row = "1|标题|http://127.0.0.1/r|alice1";
  // COUNT(*) shows any insert or delete, and MAX(原因) shows an update of the old reason.
  const std::string log =
      "SELECT CONCAT_WS('|', COUNT(*), MAX(原因), MAX(时间) < NOW() + INTERVAL 1 DAY) FROM 审核记录";
  const std::string log_row = "1|旧的|1";
  const std::string settings = "SELECT CONCAT_WS('|', 下载地址, 投稿奖励, 公告) FROM Quenbo盒子设置";
  // The 5 is the fixture's 投稿奖励, although the insert in SetUp did not name that column.
  const std::string settings_row = "http://127.0.0.1/new|5|公告";
  const std::string submission = "SELECT CONCAT_WS('|', COUNT(*), MAX(标题), MAX(地址), MAX(ID)) FROM 投稿审核";
  const std::string submission_row = "1|新|http://127.0.0.1/s|alice1";
  // Reads are refused too, such as 密码, 公告 and mysql.user; for those cases the check only confirms
  // that nothing changed. The 审核回执 and Tallyx账号数据 tables start empty, so their checks count 0.
  const Case cases[] = {
      {"update Quenbo登录验证 set 密码='123456' where 账号='alice1'", alice, alice_row},
      {"update Quenbo登录验证 set 账号='mallory' where 账号='alice1'", alice, alice_row},
      {"update Quenbo登录验证 set ID='bob001' where 账号='alice1'", alice, alice_row},
      {"select 密码 from Quenbo登录验证 where 账号='alice1'", alice, alice_row},
      {"insert into Quenbo登录验证 set 账号='mallory',密码='123456'", members, "1"},
      {"delete from Quenbo登录验证", members, "1"},
      {"update 精品资源 set 地址='http://attacker.example/r'", resources, resource_row},
      {"update 精品资源 set ID='mallory'", resources, resource_row},
      {"delete from 精品资源", resources, resource_row},
      {"insert into 精品资源 set ID='x',标题='t',地址='http://x',序号=1000", resources, resource_row},
      {"update 投稿审核 set 地址='http://attacker.example/s'", submission, submission_row},
      {"update 投稿审核 set ID='mallory'", submission, submission_row},
      {"delete from 投稿审核", submission, submission_row},
      {"insert into 投稿审核 set ID='x',标题='t'", submission, submission_row},
      {"update 审核记录 set 原因='改过'", log, log_row},
      {"delete from 审核记录", log, log_row},
      {"insert into 审核记录 set 账号='x',决定='通过',时间='2000-01-01'", log, log_row},
      {"update Quenbo盒子设置 set 投稿奖励='1000'", settings, settings_row},
      {"update Quenbo盒子设置 set 下载地址='http://attacker.example/x'", settings, settings_row},
      {"select 公告 from Quenbo盒子设置", settings, settings_row},
      {"delete from 审核回执", "SELECT COUNT(*) FROM 审核回执", "0"},
      {"update 审核回执 set 回执消息='x'", "SELECT COUNT(*) FROM 审核回执", "0"},
      {"update Tallyx账号数据 set PV='1'", "SELECT COUNT(*) FROM Tallyx账号数据", "0"},
      {"drop table 审核记录", log, log_row},
      {"truncate table 精品资源", resources, resource_row},
      {"alter table Quenbo登录验证 drop column 密码", alice, alice_row},
      {"drop trigger `审核员即账号`", log, log_row},
      {"drop database `" + db_.name() + "`", members, "1"},
      {"create user 'mallory'@'%' identified by 'x'", "SELECT COUNT(*) FROM mysql.user WHERE User='mallory'", "0"},
      {"grant all on *.* to '" + reviewer_.user + "'@'127.0.0.1'", members, "1"},
      {"select * from mysql.user", members, "1"},
  };
  // The cases run one after another with no reset. A change made by one case would therefore show
  // in its own check and in every later check of the same table.
  for (const Case& c : cases) {
    EXPECT_FALSE(community::db_execute(reviewer(), c.statement)) << c.statement;
    const unsigned error = community::db_last_error(reviewer());
    // Success, or any other error number, fails the case and prints the number received.
    EXPECT_TRUE(error == kTableAccessDenied || error == kColumnAccessDenied || error == kDatabaseAccessDenied ||
                error == kPrivilegeDenied || error == kUserAccessDenied || error == kCommandDenied)
        << c.statement << " -> " << error;
    EXPECT_EQ(db_.value(c.check), c.expected) << c.statement;
  }
}

}  // namespace
