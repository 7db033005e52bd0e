// The member operations without any window: each against a scratch database, answering its
// outcome and the text the member is shown.
#include "community/account_access.h"
#include "community/coin_transfer.h"
#include "community/member_summary.h"
#include "community/reader_charge.h"
#include "community/server_failure.h"
#include "community/settings_row.h"
#include "community/submission.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test gets an empty scratch database and one connection made the way the program makes it.
// Members are seeded through db_, not through that connection.
class MemberOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db_.ok()) << db_.error();
    connection_ = db_.connect();
    ASSERT_NE(connection_, nullptr);
  }

  community::Connection* connection() { return connection_.get(); }

  // Seeds a member with ID set to the account name; the submission count is left to the table's
  // default.
  void add_member(std::string_view account, std::string_view password, int coins, std::string_view state = "正常",
                  std::string_view receipt = "") {
    ASSERT_TRUE(db_.run("INSERT INTO Quenbo登录验证 (账号,密码,Quenbo币,帐号状态,回执消息,ID) VALUES ('" +
                        std::string(account) + "','" + std::string(password) + "','" + std::to_string(coins) + "','" +
                        std::string(state) + "','" + std::string(receipt) + "','" + std::string(account) + "');"))
        << db_.error();
  }
  // Reads one column of one account, with the column name in backquotes so names like Quenbo币 work
  // as they are.
  std::string column(std::string_view account, std::string_view name) {
    return db_.value("SELECT `" + std::string(name) + "` FROM Quenbo登录验证 WHERE 账号='" + std::string(account) +
                     "'");
  }
  std::string count(std::string_view table) { return db_.value("SELECT COUNT(*) FROM `" + std::string(table) + "`"); }

  test_support::ScratchDatabase db_;
  community::ConnectionPtr connection_;
};

// The text shown whenever no connection can be used.
const std::string unreachable(community::server_unreachable_text);

// ---- Log-in -----------------------------------------------------------------------------------

TEST_F(MemberOperationsTest, LogInChecksLengthAccountPasswordAndState) {
  add_member("alice01", "secret1", 3);
  // mallory is seeded with the 封禁 state so the banned case can be reached.
  add_member("mallory", "secret1", 3, "封禁");
  // The checks apply in order. Length comes first: "alice" and "12345" are five characters and get
  // the six-character message. Then comes existence, then a case-sensitive password match
  // ("Secret1" fails), and finally the state. Only the successful log-in has an empty message.
  struct Case {
    const char* account;
    const char* password;
    community::LogInOutcome outcome;
    const char* message;
  } cases[] = {
      {"alice", "secret1", community::LogInOutcome::too_short, "账号密码不能少于6位"},
      {"alice01", "12345", community::LogInOutcome::too_short, "账号密码不能少于6位"},
      {"nobody1", "secret1", community::LogInOutcome::no_such_account, "账号不存在"},
      {"alice01", "Secret1", community::LogInOutcome::wrong_password, "密码错误"},
      {"mallory", "secret1", community::LogInOutcome::banned, "帐号已被封禁，封号原因：恶意刷取Quenbo币或恶意投稿"},
      {"alice01", "secret1", community::LogInOutcome::logged_in, ""},
  };
  for (const Case& c : cases) {
    const community::LogInResult result = community::check_log_in(connection(), c.account, c.password);
    EXPECT_EQ(result.outcome, c.outcome) << c.account << " " << c.password;
    EXPECT_EQ(result.message, c.message) << c.account << " " << c.password;
  }
}

// Under the case-insensitive gbk_chinese_ci collation the server would match ALICE01 to alice01.
// The answer is still no_such_account, so check_log_in compares the account bytes itself.
TEST_F(MemberOperationsTest, LogInNeedsTheSameBytesWhereTheServerIgnoresCase) {
  ASSERT_TRUE(
      db_.run("ALTER TABLE Quenbo登录验证 MODIFY 账号 VARCHAR(64) CHARACTER SET gbk COLLATE gbk_chinese_ci NOT NULL;"))
      << db_.error();
  add_member("alice01", "secret1", 3);
  EXPECT_EQ(community::check_log_in(connection(), "ALICE01", "secret1").outcome,
            community::LogInOutcome::no_such_account);
}

// A null connection gives server_failure with the unreachable text for both log-in and
// registration.
TEST(MemberOperationsOffline, WithoutAConnectionLogInAndRegistrationSayTheServerIsOutOfReach) {
  const community::LogInResult log_in = community::check_log_in(nullptr, "alice01", "secret1");
  EXPECT_EQ(log_in.outcome, community::LogInOutcome::server_failure);
  EXPECT_EQ(log_in.message, unreachable);
  const community::RegistrationResult registration = community::register_account(nullptr, "alice01", "secret1");
  EXPECT_EQ(registration.outcome, community::RegistrationOutcome::server_failure);
  EXPECT_EQ(registration.message, unreachable);
}

// ---- Registration -----------------------------------------------------------------------------

TEST_F(MemberOperationsTest, RegistrationWritesTheMemberAndTheWelcomeReceiptOnce) {
  // A registration stores the password as given, sets the balance to 2, and writes exactly one
  // welcome receipt.
  const community::RegistrationResult first = community::register_account(connection(), "newbie1", "secret1");
  EXPECT_EQ(first.outcome, community::RegistrationOutcome::registered);
  EXPECT_EQ(first.message, "账号注册成功");
  EXPECT_EQ(column("newbie1", "密码"), "secret1");
  EXPECT_EQ(column("newbie1", "Quenbo币"), "2");
  EXPECT_EQ(count("审核回执"), "1");

  // A second registration of the same name keeps the first password.
  const community::RegistrationResult again = community::register_account(connection(), "newbie1", "other12");
  EXPECT_EQ(again.outcome, community::RegistrationOutcome::already_registered);
  EXPECT_EQ(again.message, "注册失败，该账号已被注册");
  EXPECT_EQ(column("newbie1", "密码"), "secret1");

  const community::RegistrationResult short_one = community::register_account(connection(), "newbie2", "12345");
  EXPECT_EQ(short_one.outcome, community::RegistrationOutcome::too_short);
  EXPECT_EQ(short_one.message, "账号密码不能少于6位");
  // One row shows that neither the duplicate nor the short registration added a member.
  EXPECT_EQ(count("Quenbo登录验证"), "1");
}

// Alice01 and 中文账号abc are seeded. An empty name fails the length check first. Names made only of
// blanks give blank_name. A name equal to a member's apart from letter case or trailing blanks
// gives similar_name, and an exact match gives already_registered.
TEST_F(MemberOperationsTest, RegistrationRefusesBlankNamesAndNamesTheServerReadsAsAMembers) {
  add_member("Alice01", "secret1", 3);
  add_member("中文账号abc", "secret1", 3);
  const std::string blank = "注册失败，账号不能全是空格";
  const std::string similar = "注册失败，已有只差大小写或末尾空格的同名账号，请换一个账号";
  using Outcome = community::RegistrationOutcome;
  struct Case {
    std::string account;
    Outcome outcome;
    std::string message;
  } cases[] = {
      {"", Outcome::too_short, "账号密码不能少于6位"},
      {"      ", Outcome::blank_name, blank},
      {" \t\xA1\xA1  \xA1\xA1", Outcome::blank_name, blank},
      {"alice01", Outcome::similar_name, similar},
      {"ALICE01", Outcome::similar_name, similar},
      {"Alice01 ", Outcome::similar_name, similar},
      {"alice01   ", Outcome::similar_name, similar},
      {"中文账号ABC ", Outcome::similar_name, similar},
      {"Alice01", Outcome::already_registered, "注册失败，该账号已被注册"},
      // A leading space or another letter makes another name.
      {" Alice01", Outcome::registered, "账号注册成功"},
      {"Alice02", Outcome::registered, "账号注册成功"},
  };
  for (const Case& c : cases) {
    const community::RegistrationResult result = community::register_account(connection(), c.account, "secret1");
    EXPECT_EQ(result.outcome, c.outcome) << "[" << c.account << "]";
    EXPECT_EQ(result.message, c.message) << "[" << c.account << "]";
  }
  // Two seeded members plus " Alice01" and "Alice02" make four rows. Only those two registrations
  // wrote welcome receipts, because add_member writes none.
  EXPECT_EQ(count("Quenbo登录验证"), "4");
  EXPECT_EQ(count("审核回执"), "2");
}

// ---- Transfer ---------------------------------------------------------------------------------

TEST_F(MemberOperationsTest, TransferOutcomesFollowTheChecksAndOnlyDoneMovesCoins) {
  // The cases run one after another on the same rows, so the balances and bobby01's receipt are
  // checked after every case. "-5" and "" count as below one, while "-" and "+3" count as not
  // whole. "10" is insufficient because the fee of one makes the cost 11. Amounts beyond the
  // 64-bit range are insufficient too.
  add_member("alice01", "secret1", 10);
  add_member("bobby01", "secret1", 1);
  struct Case {
    const char* recipient;
    const char* amount;
    community::TransferOutcome outcome;
  } cases[] = {
      {"bobby01", "0", community::TransferOutcome::amount_below_one},
      {"bobby01", "-5", community::TransferOutcome::amount_below_one},
      {"bobby01", "", community::TransferOutcome::amount_below_one},
      // Only a plain whole number moves coins: none of these moves what its leading digits say.
      {"bobby01", "abc", community::TransferOutcome::amount_not_whole},
      {"bobby01", "1e9", community::TransferOutcome::amount_not_whole},
      {"bobby01", "3abc", community::TransferOutcome::amount_not_whole},
      {"bobby01", " 3", community::TransferOutcome::amount_not_whole},
      {"bobby01", "3 ", community::TransferOutcome::amount_not_whole},
      {"bobby01", "+3", community::TransferOutcome::amount_not_whole},
      {"bobby01", "-", community::TransferOutcome::amount_not_whole},
      {"bobby01", "３", community::TransferOutcome::amount_not_whole},  // full-width
      {"bobby01", "10", community::TransferOutcome::insufficient_balance},
      {"bobby01", "9223372036854775807", community::TransferOutcome::insufficient_balance},
      {"bobby01", "99999999999999999999999", community::TransferOutcome::insufficient_balance},
      {"alice01", "3", community::TransferOutcome::to_self},
      {"nobody1", "3", community::TransferOutcome::no_such_recipient},
  };
  const std::string receipt_before = column("bobby01", "回执消息");
  for (const Case& c : cases) {
    EXPECT_EQ(community::transfer_coins(connection(), "alice01", c.recipient, c.amount), c.outcome) << c.amount;
    EXPECT_EQ(column("alice01", "Quenbo币"), "10");
    EXPECT_EQ(column("bobby01", "Quenbo币"), "1");
    EXPECT_EQ(column("bobby01", "回执消息"), receipt_before) << c.amount;
  }
  EXPECT_EQ(community::transfer_coins(connection(), "alice01", "bobby01", "3"), community::TransferOutcome::done);
  // 10 − 3 − 1 = 6, and 1 + 3 = 4 for bobby01.
  EXPECT_EQ(column("alice01", "Quenbo币"), "6");  // the amount and the fee of one
  EXPECT_EQ(column("bobby01", "Quenbo币"), "4");
  // An unknown sender gives silent_failure, whose text the next test shows to be empty.
  EXPECT_EQ(community::transfer_coins(connection(), "ghost01", "bobby01", "3"),
            community::TransferOutcome::silent_failure);
}

// With error code 0, every outcome maps to its own text. server_failure with code 1213 gives the
// busy text instead of the unreachable one.
TEST(TransferMessage, EachOutcomeHasItsText) {
  using community::TransferOutcome;
  const std::pair<TransferOutcome, std::string> cases[] = {
      {TransferOutcome::amount_not_whole, "转账金额必须是整数"},
      {TransferOutcome::amount_below_one, "转账金额必须大于0"},
      {TransferOutcome::insufficient_balance, "你的账户余额不足"},
      {TransferOutcome::to_self, "不能给自己转账"},
      {TransferOutcome::no_such_recipient, "该收款账户不存在，转账失败"},
      {TransferOutcome::failed, "转账失败"},
      {TransferOutcome::server_failure, unreachable},
      {TransferOutcome::unconfirmed, "网络中断，转账结果未能确认，请稍后查看余额，确认前不要重复转账"},
      {TransferOutcome::silent_failure, ""},
      {TransferOutcome::done, "转账成功\r\n温馨提示：Quenbo币以后将支持商城物品购买啦！敬请期待"},
  };
  for (const auto& [outcome, text] : cases) EXPECT_EQ(community::transfer_message(outcome, 0), text);
  EXPECT_EQ(community::transfer_message(TransferOutcome::server_failure, 1213), "服务器繁忙，请稍后重试");
}

// ---- Charge on open ---------------------------------------------------------------------------

TEST_F(MemberOperationsTest, OpeningIsFreeForOfficialAndOwnResourcesAndCostsOneCoinOtherwise) {
  // The cases share state and run in order. The official account and one's own resource are free.
  // reader1's only coin goes to writer1 on the fourth case, so the fifth is no_coin and writer1
  // ends at 5 + 1 = 6. For official resources the program's copy of the balance stays "?", since
  // it is never written.
  add_member("reader1", "secret1", 1);
  add_member("writer1", "secret1", 5);
  add_member("poorman", "secret1", 0);
  struct Case {
    const char* reader;
    std::string_view publisher;
    community::OpeningOutcome outcome;
    const char* message;
    const char* reader_coins;  // afterwards
    const char* balance_copy;  // the program's copy afterwards
  } cases[] = {
      {"reader1", community::official_account, community::OpeningOutcome::open, "", "1", "?"},
      {"writer1", "writer1", community::OpeningOutcome::open, "", "5", "5"},
      {"poorman", "writer1", community::OpeningOutcome::no_coin, "您的Quenbo币不足，无法打开该资源", "0", "0"},
      {"reader1", "writer1", community::OpeningOutcome::open, "", "0", "1"},
      {"reader1", "writer1", community::OpeningOutcome::no_coin, "您的Quenbo币不足，无法打开该资源", "0", "0"},
  };
  for (const Case& c : cases) {
    std::string balance = "?";
    const community::OpeningResult result = community::pay_for_opening(connection(), c.reader, c.publisher, balance);
    EXPECT_EQ(result.outcome, c.outcome) << c.reader << " " << c.publisher;
    EXPECT_EQ(result.message, c.message) << c.reader << " " << c.publisher;
    EXPECT_EQ(column(c.reader, "Quenbo币"), c.reader_coins) << c.reader << " " << c.publisher;
    EXPECT_EQ(balance, c.balance_copy) << c.reader << " " << c.publisher;
  }
  EXPECT_EQ(column("writer1", "Quenbo币"), "6");
}

// Without a connection, official resources still open. Any other publisher gives server_failure
// and leaves the balance copy at "3".
TEST(MemberOperationsOffline, WithoutAConnectionOnlyOfficialResourcesOpen) {
  std::string balance = "3";
  EXPECT_EQ(community::pay_for_opening(nullptr, "reader1", community::official_account, balance).outcome,
            community::OpeningOutcome::open);
  const community::OpeningResult other = community::pay_for_opening(nullptr, "reader1", "writer1", balance);
  EXPECT_EQ(other.outcome, community::OpeningOutcome::server_failure);
  EXPECT_EQ(other.message, unreachable);
  EXPECT_EQ(balance, "3");
}

// ---- Submission -------------------------------------------------------------------------------

TEST_F(MemberOperationsTest, SubmissionStoresTheProposalAndBothNotesOrNothing) {
  // "x" with "short" is refused as not filled in. 好书 with an empty description is accepted and
  // sets 正在审核的资源 to 1. A 300-character title fails with the too-long text and adds no row, so the
  // count stays 1.
  add_member("alice01", "secret1", 3);
  const community::SubmissionResult empty =
      community::submit_proposal(connection(), "alice01", {"x", "short", "http://a.example/", "编程源码"});
  EXPECT_EQ(empty.outcome, community::SubmissionOutcome::not_filled_in);
  EXPECT_EQ(empty.message, "请认真填写要发布的资源");
  EXPECT_EQ(count("投稿审核"), "0");

  const community::SubmissionResult sent =
      community::submit_proposal(connection(), "alice01", {"好书", "", "http://a.example/", "编程源码"});
  EXPECT_EQ(sent.outcome, community::SubmissionOutcome::submitted);
  EXPECT_EQ(sent.message, "投稿成功，进入官方审核\r\n审核时间为12小时内！");
  EXPECT_EQ(db_.value("SELECT 标题 FROM 投稿审核 WHERE ID='alice01'"), "好书");
  EXPECT_EQ(column("alice01", "正在审核的资源"), "1");

  const community::SubmissionResult too_long =
      community::submit_proposal(connection(), "alice01", {std::string(300, 'x'), "", "", "编程源码"});
  EXPECT_EQ(too_long.outcome, community::SubmissionOutcome::failed);
  EXPECT_EQ(too_long.message, "投稿失败：标题、说明或地址太长，请缩短后重试");
  EXPECT_EQ(count("投稿审核"), "1");
}

// The offline submission text differs from the shared unreachable text.
TEST(MemberOperationsOffline, WithoutAConnectionASubmissionFailsWithTheConnectionsText) {
  const community::SubmissionResult result =
      community::submit_proposal(nullptr, "alice01", {"好书", "", "http://a.example/", "编程源码"});
  EXPECT_EQ(result.outcome, community::SubmissionOutcome::failed);
  EXPECT_EQ(result.message, "投稿失败，原因可能是：服务器地址错误，或网络问题");
}

// ---- Member panel and settings row ------------------------------------------------------------

TEST_F(MemberOperationsTest, MemberTextsAreReadExactlyAndKeptWhenTheRowIsMissing) {
  // The receipt is seeded with a leading and a trailing space, so member_lines must keep both
  // rather than trim them.
  add_member("alice01", "secret1", 7, "正常", " 审核通过 ");
  community::MemberTexts texts{"1", "2", "3"};
  // A missing row and a null connection both report read=false with different failure texts, and
  // both leave the passed-in texts untouched.
  const community::MemberTextsRead missing = community::read_member_texts(connection(), "nobody1", texts);
  EXPECT_FALSE(missing.read);
  EXPECT_EQ(missing.failure, "账号不存在");
  EXPECT_EQ(texts.coins, "1");
  // Inside this test the local name unreachable hides the file-level text of the same name.
  const community::MemberTextsRead unreachable = community::read_member_texts(nullptr, "alice01", texts);
  EXPECT_FALSE(unreachable.read);
  EXPECT_EQ(unreachable.failure, "无法连接到社区服务器，请检查网络后重试");
  EXPECT_EQ(texts.coins, "1");
  ASSERT_TRUE(community::read_member_texts(connection(), "alice01", texts).read);
  const community::MemberLines lines = community::member_lines(texts);
  EXPECT_EQ(lines.coins, "Quenbo币：7");
  // The submission count comes from the column default, since add_member does not set it.
  EXPECT_EQ(lines.submissions, "投稿量：0");
  EXPECT_EQ(lines.receipt, "消息： 审核通过 ");
}

// An empty settings table reads as false and keeps every field. The row added next has no notes or
// address, and its NULL columns come back as empty texts. A null connection reads as false and
// keeps the values already read.
TEST_F(MemberOperationsTest, SettingsRowNeedsAVersionAndKeepsMissingTexts) {
  community::SettingsRow settings{"old", "announcement", "notes", "url"};
  EXPECT_FALSE(community::read_settings_row(connection(), settings));
  EXPECT_EQ(settings.latest_version, "old");

  ASSERT_TRUE(db_.run("INSERT INTO Quenbo盒子设置 (语句,公告,版本) VALUES ('0','公告一','1.8');")) << db_.error();
  ASSERT_TRUE(community::read_settings_row(connection(), settings));
  EXPECT_EQ(settings.latest_version, "1.8");
  EXPECT_EQ(settings.announcement, "公告一");
  // NULL columns read as empty texts.
  EXPECT_EQ(settings.update_notes, "");
  EXPECT_EQ(settings.download_url, "");

  EXPECT_FALSE(community::read_settings_row(nullptr, settings));
  EXPECT_EQ(settings.latest_version, "1.8");
}

}  // namespace
