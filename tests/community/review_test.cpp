// The review against a scratch database, signed in with reviewer accounts made by the project's
// SQL: the queue and its warnings, approval, rejection, bans, two reviewers at once, bad input
// and a lost COMMIT, each checked in the rows afterwards.
#include "community/review/review.h"
#include "community/account_access.h"
#include "community/review/direct_review.h"
#include "community/submission.h"
#include "support/rendezvous.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using community::Corrections;
using community::DecisionOutcome;
using community::DecisionResult;
using community::DirectReview;
namespace sql = community::sql;

// Two reviewer accounts are made. review_ works through the first account. The second account is
// used only by the race test, and its user name appears in the log when it wins.
class ReviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db_.ok()) << db_.error();
    first_ = db_.add_reviewer("_r1");
    second_ = db_.add_reviewer("_r2");
    ASSERT_FALSE(first_.user.empty() || second_.user.empty()) << db_.error();
    reviewer_connection_ = db_.connect_as(first_);
    ASSERT_NE(reviewer_connection_, nullptr);
    // The raw pointer must be taken before the move on the next line, which empties
    // reviewer_connection_. DirectReview owns the connection from then on.
    connection_ = reviewer_connection_.get();
    review_ = std::make_unique<DirectReview>(std::move(reviewer_connection_));
  }

  // The values are pasted into the SQL text, so the arguments must not contain a quote.
  void add_member(std::string_view account, std::string_view coins, std::string_view submissions = "0",
                  std::string_view state = "正常") {
    ASSERT_TRUE(db_.run("INSERT INTO Quenbo登录验证 (账号,密码,Quenbo币,投稿量,帐号状态,回执消息) VALUES ('" +
                        std::string(account) + "','secret1','" + std::string(coins) + "','" + std::string(submissions) +
                        "','" + std::string(state) + "','');"))
        << db_.error();
  }
  // A waiting submission, submitted `minutes_ago`; answers its number.
  std::int64_t add_submission(std::string_view account, std::string_view title, std::string_view address,
                              std::string_view category = "精品资源", int minutes_ago = 10) {
    // The member's 正在审核的资源 flag is set as well, so member() shows 1 until a decision clears it.
    // For an account with no member row, such as gone01, the UPDATE matches nothing.
    EXPECT_TRUE(db_.run("INSERT INTO 投稿审核 (ID,标题,说明,地址,审核状态,分类,提交时间) VALUES ('" +
                        std::string(account) + "','" + std::string(title) + "','说明文字','" + std::string(address) +
                        "','审核中','" + std::string(category) + "',NOW() - INTERVAL " + std::to_string(minutes_ago) +
                        " MINUTE);\nUPDATE Quenbo登录验证 SET 正在审核的资源='1' WHERE 账号='" + std::string(account) +
                        "';"))
        << db_.error();
    // Each call inserts the newest row, so MAX(序号) is the number of this submission.
    return std::stoll(db_.value("SELECT MAX(序号) FROM 投稿审核"));
  }
  // Answers coins|submissions|state|flag|receipt, for example "15|4|正常|1|…".
  std::string member(std::string_view account) {
    return db_.value(
        "SELECT CONCAT_WS('|', Quenbo币, 投稿量, 帐号状态, 正在审核的资源, 回执消息) FROM Quenbo登录验证 "
        "WHERE 账号='" +
        std::string(account) + "'");
  }
  std::string state(std::int64_t number) {
    return db_.value("SELECT 审核状态 FROM 投稿审核 WHERE 序号=" + std::to_string(number));
  }
  std::string last_receipt(std::string_view account) {
    return db_.value("SELECT 回执消息 FROM 审核回执 WHERE ID='" + std::string(account) +
                     "' ORDER BY 序号 DESC LIMIT 1");
  }
  // A ban has no submission number; IFNULL shows it as '-', giving for example
  // "reviewer|-|bob001|封禁|恶意刷币".
  std::string last_log() {
    return db_.value(
        "SELECT CONCAT_WS('|', 审核员, IFNULL(投稿序号,'-'), 账号, 决定, 原因) FROM 审核记录 "
        "ORDER BY 序号 DESC LIMIT 1");
  }
  std::string count(std::string_view table) { return db_.value("SELECT COUNT(*) FROM " + std::string(table)); }
  // Everything a decision may change, in one text.
  std::string snapshot() {
    // Covers the submissions, all member rows and the counts of the receipt, log and four category
    // tables. A refused decision must leave this text equal.
    return db_.value(
        "SELECT CONCAT_WS('#', (SELECT GROUP_CONCAT(CONCAT_WS(',', 序号, 标题, 地址, 审核状态) ORDER BY 序号) FROM "
        "投稿审核),"
        "(SELECT GROUP_CONCAT(CONCAT_WS(',', 账号, Quenbo币, 投稿量, 帐号状态, 回执消息, 正在审核的资源) ORDER BY "
        "账号) "
        "FROM Quenbo登录验证), (SELECT COUNT(*) FROM 审核回执), (SELECT COUNT(*) FROM 审核记录),"
        "(SELECT COUNT(*) FROM 精品资源), (SELECT COUNT(*) FROM 编程源码), (SELECT COUNT(*) FROM 软件辅助),"
        "(SELECT COUNT(*) FROM 活动线报))");
  }

  test_support::ScratchDatabase db_;
  test_support::DatabaseServer first_;
  test_support::DatabaseServer second_;
  community::ConnectionPtr reviewer_connection_;
  community::Connection* connection_ = nullptr;  // the first reviewer's, owned by review_
  std::unique_ptr<DirectReview> review_;
};

// ---- The queue ----------------------------------------------------------------------------

TEST_F(ReviewTest, TheQueueListsWaitingSubmissionsOldestFirstWithSubmitterAndDuplicateWarnings) {
  // Submitted 50, 30, 20, 15 and 5 minutes ago, so oldest first gives twice_b, listed, empty_a,
  // empty_a + 1, twice_a. The rejected one, at 60 minutes, is left out because it no longer waits.
  add_member("alice1", "10", "3");
  ASSERT_TRUE(db_.run("INSERT INTO 精品资源 (ID,标题,说明,地址) VALUES ('quenbo','已有','说明','http://x/listed');"));
  const std::int64_t listed = add_submission("alice1", "已发布过的", "http://x/listed", "编程源码", 30);
  const std::int64_t twice_a = add_submission("alice1", "重复一", "http://x/twice", "精品资源", 5);
  const std::int64_t twice_b = add_submission("gone01", "重复二", "http://x/twice", "精品资源", 50);
  const std::int64_t empty_a = add_submission("alice1", "无地址一", "", "精品资源", 20);
  add_submission("alice1", "无地址二", "", "精品资源", 15);
  const std::int64_t decided = add_submission("alice1", "已驳回", "http://x/twice", "精品资源", 60);
  ASSERT_TRUE(db_.run("UPDATE 投稿审核 SET 审核状态='未通过' WHERE 序号=" + std::to_string(decided) + ";"));

  const community::QueueResult queue = review_->list_waiting();
  ASSERT_TRUE(queue.listed) << queue.failure;
  std::vector<std::int64_t> order;
  for (const auto& s : queue.submissions) order.push_back(s.number);
  EXPECT_EQ(order, (std::vector<std::int64_t>{twice_b, listed, empty_a, empty_a + 1, twice_a}));

  // gone01 has no member row, so submitter_found is false. Its also_waiting names only twice_a,
  // since the rejected submission with the same address is not waiting.
  const community::SubmissionDetails& gone = queue.submissions[0];
  EXPECT_FALSE(gone.submitter_found);
  EXPECT_EQ(gone.also_waiting, std::vector<std::int64_t>{twice_a});
  EXPECT_EQ(community::duplicate_warning(gone), "同一地址另有投稿等待审核：" + std::to_string(twice_a));
  // 50 minutes ago is at least 3000 seconds.
  EXPECT_GE(gone.age_seconds, 50 * 60);

  const community::SubmissionDetails& first = queue.submissions[1];
  EXPECT_EQ(first.title, "已发布过的");
  EXPECT_EQ(first.category, "编程源码");
  EXPECT_EQ(first.submitter, "alice1");
  EXPECT_TRUE(first.submitter_found);
  EXPECT_EQ(first.submitter_coins + "|" + first.submitter_submissions + "|" + first.submitter_state, "10|3|正常");
  // The address was found in 精品资源 even though the submission's category is 编程源码; the warning names
  // the table where it was found.
  EXPECT_EQ(community::duplicate_warning(first), "该地址已在“精品资源”中发布");
  EXPECT_EQ(queue.submissions[4].also_waiting, std::vector<std::int64_t>{twice_b});
  // An empty address repeats nothing.
  EXPECT_EQ(community::duplicate_warning(queue.submissions[2]), "");
  EXPECT_EQ(community::duplicate_warning(queue.submissions[3]), "");
}

TEST_F(ReviewTest, ShowFindsASubmissionInAnyStateAndWhoDecidedIt) {
  add_member("alice1", "10");
  const std::int64_t number = add_submission("alice1", "标题一", "http://x/1");
  ASSERT_EQ(review_->reject(number, "内容不完整").outcome, DecisionOutcome::done);
  const community::SubmissionLookup shown = review_->show(number);
  ASSERT_EQ(shown.outcome, community::SubmissionLookup::Outcome::found) << shown.message;
  EXPECT_EQ(shown.submission.state, "未通过");
  ASSERT_TRUE(shown.decision);
  // The log keeps the reviewer's database user name, here the first account's.
  EXPECT_EQ(shown.decision->reviewer, first_.user);
  EXPECT_EQ(shown.decision->decision, "驳回");
  EXPECT_EQ(shown.decision->reason, "内容不完整");
  // Numbers only grow, so number + 100 has not been used yet.
  const community::SubmissionLookup missing = review_->show(number + 100);
  EXPECT_EQ(missing.outcome, community::SubmissionLookup::Outcome::not_found);
  EXPECT_EQ(missing.message, "投稿 " + std::to_string(number + 100) + " 不存在");
}

// ---- Decisions ----------------------------------------------------------------------------

TEST_F(ReviewTest, ApprovalListsTheResourceFirstAndPaysTheSubmitterRejectionTellsHimWhy) {
  add_member("alice1", "10", "3");
  // Submitted through the members' own statements.
  community::ConnectionPtr member_connection = db_.connect();
  // Submitting through the members' own statements makes the rows look the way the client leaves
  // them.
  ASSERT_EQ(community::submit_proposal(member_connection.get(), "alice1",
                                       {"新资源", "好用的工具", "http://x/new", "软件辅助"})
                .outcome,
            community::SubmissionOutcome::submitted);
  ASSERT_EQ(
      community::submit_proposal(member_connection.get(), "alice1", {"第二个", "也不错的", "http://x/two", "软件辅助"})
          .outcome,
      community::SubmissionOutcome::submitted);
  // Dating the old resource a day back makes the approved one the newest by 更新时间.
  ASSERT_TRUE(
      db_.run("INSERT INTO 软件辅助 (ID,标题,更新时间,说明,地址) VALUES ('quenbo','旧资源',NOW() - INTERVAL 1 "
              "DAY,'','http://x/old');"));
  // The table starts empty, and the two submissions were made one after the other, so they take
  // the lowest number and the next one.
  const std::int64_t first = std::stoll(db_.value("SELECT MIN(序号) FROM 投稿审核"));
  const std::int64_t second = first + 1;

  const DecisionResult approved = review_->approve(first, {});
  ASSERT_EQ(approved.outcome, DecisionOutcome::done) << approved.message;
  // No settings row exists, so the reward is 5.
  EXPECT_EQ(approved.message,
            "投稿 " + std::to_string(first) + "《新资源》已通过，发布在“软件辅助”，alice1 获得 5 个Quenbo币");
  // The newest row of its category: the client lists it first.
  EXPECT_EQ(db_.value("SELECT CONCAT_WS('|', ID, 标题, 说明, 地址, 更新时间 > NOW() - INTERVAL 1 MINUTE) FROM 软件辅助 "
                      "ORDER BY 更新时间 DESC LIMIT 1"),
            "alice1|新资源|好用的工具|http://x/new|1");
  EXPECT_EQ(state(first), "已通过");
  // After approval member() reads 15|4|正常|1: 10 coins plus the reward of 5, 3 submissions plus 1,
  // and the flag stays at 1 because the second submission still waits.
  const std::string approved_receipt = "您的投稿《新资源》已通过审核，奖励5个Quenbo币";
  // Another of his submissions still waits: the flag stays.
  EXPECT_EQ(member("alice1"), "15|4|正常|1|" + approved_receipt);
  EXPECT_EQ(last_receipt("alice1"), approved_receipt);
  EXPECT_EQ(last_log(), first_.user + "|" + std::to_string(first) + "|alice1|通过|");
  // Once listed, the address is the submission's own: no warning about it.
  EXPECT_EQ(community::duplicate_warning(review_->show(first).submission), "");

  const DecisionResult rejected = review_->reject(second, "链接打不开");
  ASSERT_EQ(rejected.outcome, DecisionOutcome::done) << rejected.message;
  EXPECT_EQ(state(second), "未通过");
  const std::string rejected_receipt = "您的投稿《第二个》未通过审核，原因：链接打不开";
  // The rejection leaves the coins and submissions at 15|4 and clears the flag, since no
  // submission of alice1 waits any more.
  EXPECT_EQ(member("alice1"), "15|4|正常|0|" + rejected_receipt);
  EXPECT_EQ(last_receipt("alice1"), rejected_receipt);
  EXPECT_EQ(last_log(), first_.user + "|" + std::to_string(second) + "|alice1|驳回|链接打不开");
  // The old row plus the approved one; a rejection lists nothing.
  EXPECT_EQ(count("软件辅助"), "2");
  EXPECT_EQ(count("审核记录"), "2");
}

TEST_F(ReviewTest, ApprovalTakesCorrectionsAndTheCommunitysReward) {
  add_member("alice1", "10", "0");
  // The reward of 7 takes alice1 from 10 to 17 coins and from 0 to 1 submission.
  ASSERT_TRUE(db_.run("INSERT INTO Quenbo盒子设置 (语句,版本,投稿奖励) VALUES ('0','1.7','7');"));
  // No category chosen in the client: the reviewer picks one.
  const std::int64_t number = add_submission("alice1", "原标题", "http://x/a", "");
  // The submission has an empty category, so approving without a correction must be refused and
  // change nothing.
  const std::string before = snapshot();
  const DecisionResult no_category = review_->approve(number, {});
  EXPECT_EQ(no_category.outcome, DecisionOutcome::refused);
  EXPECT_EQ(no_category.message,
            "投稿 " + std::to_string(number) + " 的分类“”不是精品资源、编程源码、软件辅助、活动线报之一，请指定分类");
  EXPECT_EQ(snapshot(), before);

  Corrections corrections;
  corrections.title = "It's \\ 新标题', 投稿量='999";  // quotes and a backslash are text, not SQL
  corrections.address = "http://x/fixed";
  corrections.category = sql::Category::source_code;
  const DecisionResult approved = review_->approve(number, corrections);
  ASSERT_EQ(approved.outcome, DecisionOutcome::done) << approved.message;
  // The corrected title is stored exactly as given, quotes and backslash included, and the
  // description keeps the submitter's text.
  EXPECT_EQ(db_.value("SELECT CONCAT_WS('|', ID, 标题, 说明, 地址) FROM 编程源码"),
            "alice1|It's \\ 新标题', 投稿量='999|说明文字|http://x/fixed");
  EXPECT_EQ(member("alice1"), "17|1|正常|0|您的投稿《It's \\ 新标题', 投稿量='999》已通过审核，奖励7个Quenbo币");
}

TEST_F(ReviewTest, ABanRefusesTheMembersLogInAndLiftingItLetsHimIn) {
  add_member("bob001", "5");
  // The member's connection is opened before the ban, so the log-in check runs on a session that
  // existed before it.
  community::ConnectionPtr member_connection = db_.connect();
  const DecisionResult banned = review_->ban("bob001", "恶意刷币");
  ASSERT_EQ(banned.outcome, DecisionOutcome::done) << banned.message;
  EXPECT_EQ(banned.message, "账号 bob001 已封禁，原因：恶意刷币");
  // A ban leaves the coins as they were and puts no receipt message on the member row.
  EXPECT_EQ(member("bob001"), "5|0|封禁|0|");
  EXPECT_EQ(last_log(), first_.user + "|-|bob001|封禁|恶意刷币");
  EXPECT_EQ(community::check_log_in(member_connection.get(), "bob001", "secret1").outcome,
            community::LogInOutcome::banned);

  const DecisionResult again = review_->ban("bob001", "再次");
  EXPECT_EQ(again.outcome, DecisionOutcome::unchanged);
  EXPECT_EQ(again.message, "账号 bob001 已是封禁状态，本次未做改动");
  // An unchanged ban writes no log row, so the count is still 1.
  EXPECT_EQ(count("审核记录"), "1");

  const DecisionResult lifted = review_->lift_ban("bob001", "申诉通过");
  ASSERT_EQ(lifted.outcome, DecisionOutcome::done) << lifted.message;
  EXPECT_EQ(member("bob001"), "5|0|正常|0|");
  EXPECT_EQ(last_log(), first_.user + "|-|bob001|解封|申诉通过");
  EXPECT_EQ(community::check_log_in(member_connection.get(), "bob001", "secret1").outcome,
            community::LogInOutcome::logged_in);
  EXPECT_EQ(review_->lift_ban("bob001", "再次").outcome, DecisionOutcome::unchanged);
}

// ---- Two reviewers ------------------------------------------------------------------------

TEST_F(ReviewTest, TwoReviewersDecidingOneSubmissionAtOnceDecideItOnce) {
  // The second reviewer decides through an account of its own.
  DirectReview other(db_.connect_as(second_));
  // Each round uses a fresh member and address, so every round starts from 10 coins and 0
  // submissions whichever reviewer won before.
  for (int round = 0; round < 4; ++round) {
    const std::string account = "race0" + std::to_string(round);
    add_member(account, "10", "0");
    const std::int64_t number = add_submission(account, "同一投稿", "http://x/race" + std::to_string(round));
    DecisionResult results[2];
    // Both threads wait here and are released together, so the two decisions overlap.
    test_support::Rendezvous start(2);
    std::thread approving([&] {
      start.arrive_and_wait();
      results[0] = review_->approve(number, {});
    });
    std::thread rejecting([&] {
      start.arrive_and_wait();
      results[1] = other.reject(number, "重复投稿");
    });
    approving.join();
    rejecting.join();

    // Whichever result says done is the winner. The other must be already_decided and name the
    // winner's reviewer and decision.
    const int winner = results[0].outcome == DecisionOutcome::done ? 0 : 1;
    const DecisionResult& lost = results[1 - winner];
    ASSERT_EQ(results[winner].outcome, DecisionOutcome::done) << results[winner].message;
    ASSERT_EQ(lost.outcome, DecisionOutcome::already_decided) << lost.message;
    ASSERT_TRUE(lost.earlier);
    EXPECT_EQ(lost.earlier->reviewer, winner == 0 ? first_.user : second_.user);
    EXPECT_EQ(lost.earlier->decision, winner == 0 ? "通过" : "驳回");
    EXPECT_NE(lost.message.find(lost.earlier->reviewer), std::string::npos) << lost.message;
    // The rows tell the winner's decision, once.
    EXPECT_EQ(state(number), winner == 0 ? "已通过" : "未通过");
    // The first five characters are coins|submissions: "15|1|" after an approval, "10|0|" after a
    // rejection.
    EXPECT_EQ(member(account).substr(0, 5), winner == 0 ? "15|1|" : "10|0|");
    EXPECT_EQ(db_.value("SELECT COUNT(*) FROM 精品资源 WHERE ID='" + account + "'"), winner == 0 ? "1" : "0");
    EXPECT_EQ(db_.value("SELECT COUNT(*) FROM 审核记录 WHERE 投稿序号=" + std::to_string(number)), "1");
  }
}

// ---- Bad input ----------------------------------------------------------------------------

TEST_F(ReviewTest, BadInputIsRefusedWithAClearMessageAndChangesNothing) {
  add_member("alice1", "10", "0");
  // The coins are already at the largest signed 64-bit value, so adding a reward cannot fit.
  add_member("rich01", "9223372036854775807", "0");
  const std::int64_t number = add_submission("alice1", "标题", "http://x/1");
  // gone01 has no member row.
  const std::int64_t orphan = add_submission("gone01", "无主", "http://x/2");
  const std::int64_t rich = add_submission("rich01", "富人", "http://x/3");
  const std::int64_t strange = add_submission("alice1", "怪分类", "http://x/4", "其他");
  Corrections not_gbk;
  // These two bytes do not form a GBK character.
  not_gbk.title = "\xFF\xFE";
  Corrections too_long;
  too_long.title = std::string(201, 'a');
  // A review with no connection answers server_failure for every decision.
  DirectReview unreachable(nullptr);
  struct Case {
    const char* what;
    std::function<DecisionResult()> decide;
    DecisionOutcome outcome;
    std::string message;
  } cases[] = {
      {"empty reason", [&] { return review_->reject(number, ""); }, DecisionOutcome::refused, "请填写原因"},
      {"blank reason", [&] { return review_->reject(number, "  \t "); }, DecisionOutcome::refused, "请填写原因"},
      {"long reason", [&] { return review_->reject(number, std::string(101, 'x')); }, DecisionOutcome::refused,
       "原因太长：最多100个字"},
      {"reason not GBK", [&] { return review_->reject(number, "\x81"); }, DecisionOutcome::refused,
       "原因中有无法保存的字符，请修改后重试"},
      {"title not GBK", [&] { return review_->approve(number, not_gbk); }, DecisionOutcome::refused,
       "标题中有无法保存的字符，请修改后重试"},
      {"title too long", [&] { return review_->approve(number, too_long); }, DecisionOutcome::refused,
       "标题、说明、地址或原因太长，请缩短后重试"},
      {"unknown category", [&] { return review_->approve(strange, {}); }, DecisionOutcome::refused,
       "投稿 " + std::to_string(strange) + " 的分类“其他”不是精品资源、编程源码、软件辅助、活动线报之一，请指定分类"},
      {"no such submission", [&] { return review_->approve(9999, {}); }, DecisionOutcome::not_found,
       "投稿 9999 不存在"},
      {"vanished member", [&] { return review_->approve(orphan, {}); }, DecisionOutcome::not_found,
       "投稿人 gone01 的账号不存在"},
      {"vanished member, reject", [&] { return review_->reject(orphan, "无"); }, DecisionOutcome::not_found,
       "投稿人 gone01 的账号不存在"},
      {"balance at its limit", [&] { return review_->approve(rich, {}); }, DecisionOutcome::refused,
       "投稿人的投稿量或Quenbo币已达上限，无法发放奖励"},
      {"ban of nobody", [&] { return review_->ban("nobody1", "无"); }, DecisionOutcome::not_found,
       "账号 nobody1 不存在"},
      {"ban without reason", [&] { return review_->ban("alice1", ""); }, DecisionOutcome::refused, "请填写原因"},
      {"no connection", [&] { return unreachable.approve(number, {}); }, DecisionOutcome::server_failure,
       "无法连接到社区服务器，请检查网络后重试"},
  };
  // One snapshot is taken for all the cases, so a change made by any case fails that case and
  // every later one.
  const std::string before = snapshot();
  for (const Case& c : cases) {
    const DecisionResult result = c.decide();
    EXPECT_EQ(result.outcome, c.outcome) << c.what << ": " << result.message;
    EXPECT_EQ(result.message, c.message) << c.what;
    EXPECT_EQ(snapshot(), before) << c.what;
  }
  // A reward setting that is not a whole number pays nothing.
  ASSERT_TRUE(db_.run("INSERT INTO Quenbo盒子设置 (语句,版本,投稿奖励) VALUES ('0','1.7','5e3');"));
  const std::string with_setting = snapshot();
  const DecisionResult bad_reward = review_->approve(number, {});
  EXPECT_EQ(bad_reward.outcome, DecisionOutcome::refused);
  // "5e3" is not a whole number, so the approval is refused and the rows stay as they were after
  // the setting was inserted.
  EXPECT_EQ(bad_reward.message, "投稿奖励设置无效：“5e3”，应为不小于0的整数");
  EXPECT_EQ(snapshot(), with_setting);
}

// ---- Lost connections ---------------------------------------------------------------------

class ReviewSessionTest : public ReviewTest {
 protected:
  // Cuts the reviewer's session (from the administrator's side) right after it sent a statement
  // that starts with `prefix`, the first time only.
  void cut_after(std::string prefix) {
    // The first reviewer's user has only this one session open, so the query yields its connection
    // ID.
    session_ = db_.value("SELECT ID FROM information_schema.PROCESSLIST WHERE USER='" + first_.user + "'");
    ASSERT_FALSE(session_.empty());
    // The KILL is sent on a separate administrator connection.
    killer_ = db_.connect_as_administrator();
    // The observer sees statements from every connection, so it keeps only those of the first
    // reviewer. It records each one and kills the session once, right after the first statement
    // with the prefix is sent.
    community::db_set_statement_observer([this, prefix](const community::Connection* c, std::string_view text, bool) {
      if (c != connection_) return;
      sent_.emplace_back(text);
      if (!cut_ && text.substr(0, prefix.size()) == prefix) {
        cut_ = true;
        community::db_execute(killer_.get(), "KILL CONNECTION " + session_);
      }
    });
  }
  // Removing the observer keeps later tests from calling a lambda that holds this fixture's this
  // pointer.
  void TearDown() override { community::db_set_statement_observer(nullptr); }
  // Counts every statement sent with the prefix, including those repeated on a new session.
  int sent(std::string_view prefix) {
    int n = 0;
    for (const std::string& text : sent_) n += text.substr(0, prefix.size()) == prefix;
    return n;
  }

  std::string session_;
  bool cut_ = false;
  community::ConnectionPtr killer_;
  std::vector<std::string> sent_;
};

TEST_F(ReviewSessionTest, ADecisionWhoseCommitAnswerWasLostIsUnconfirmedAndNotSentAgain) {
  add_member("alice1", "10", "0");
  const std::int64_t number = add_submission("alice1", "标题", "http://x/1");
  const std::string before = snapshot();
  // The session is cut after the log insert, so the answer to the following COMMIT is lost.
  cut_after("insert into 审核记录");
  const DecisionResult result = review_->approve(number, {});
  EXPECT_EQ(result.outcome, DecisionOutcome::unconfirmed);
  EXPECT_EQ(result.message, "网络中断，审核结果未能确认：请刷新后查看结果，确认前不要重复操作");
  // A decision whose COMMIT answer was lost is not sent again: COMMIT and the resource insert each
  // appear once.
  EXPECT_EQ(sent("COMMIT"), 1);
  EXPECT_EQ(sent("insert into 精品资源"), 1);
  // The session went before the COMMIT reached the server: nothing was kept.
  EXPECT_EQ(snapshot(), before);
  // The reviewer looks again and decides once more.
  EXPECT_EQ(review_->approve(number, {}).outcome, DecisionOutcome::done);
  EXPECT_EQ(member("alice1").substr(0, 5), "15|1|");
}

TEST_F(ReviewSessionTest, ASessionLostMidDecisionRunsTheDecisionAgainOnANewOneAndKeepsItOnce) {
  add_member("alice1", "10", "0");
  const std::int64_t number = add_submission("alice1", "标题", "http://x/1");
  // The cut comes after one of the decision's reads, before any change is committed.
  cut_after("select 序号,ID");
  const DecisionResult result = review_->approve(number, {});
  ASSERT_EQ(result.outcome, DecisionOutcome::done) << result.message;
  // The decision was retried on a new session, yet it committed once, with one resource row and
  // one log row.
  EXPECT_EQ(sent("COMMIT"), 1);
  EXPECT_EQ(member("alice1").substr(0, 5), "15|1|");
  EXPECT_EQ(count("精品资源"), "1");
  EXPECT_EQ(count("审核记录"), "1");
}

}  // namespace
