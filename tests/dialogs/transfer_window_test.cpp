// Coin transfers against the test server: the checks in their order, the fee, the receipts,
// amounts below one, a credit the server refuses, and concurrent transfers keeping every coin.
#include "dialogs/transfer_window.h"

#include "member_dialogs_fixture.h"

#include <thread>

namespace {

using community::TransferOutcome;
using dialogs::TransferWindow;
using dialogs_test::MemberDialogsTest;
namespace forms = platform::forms;
namespace controls = dialogs::transfer_controls;

// The exact text, line break included, of the box shown after a completed transfer.
// ChecksAndTheFee compares each case's expected message to it to decide whether that case must
// move coins, add a panel entry and send an update.
constexpr std::string_view success_message = "转账成功\r\n温馨提示：Quenbo币以后将支持商城物品购买啦！敬请期待";

// Each test starts logged in as alice1 with a loaded transfer window, so alice1 is always the
// sender; the helpers drive the form and read balances back from the database.
class TransferWindowTest : public MemberDialogsTest {
 protected:
  void SetUp() override {
    MemberDialogsTest::SetUp();
    // The session is filled in before the window is built from context(), so the window is created
    // for alice1.
    session_ = {.current_account = "alice1", .logged_in = 1};
    window_ = std::make_unique<TransferWindow>(context());
    ASSERT_TRUE(window_->load());
  }
  // Recorded message boxes are cleared first, so message_texts() afterwards holds only what this
  // transfer showed. The ASSERT fails the test if the confirm click is not accepted.
  void transfer(std::string_view recipient, std::string_view amount) {
    forms::testing::clear_recorded();
    window_->form().set_text(controls::recipient, recipient);
    window_->form().set_text(controls::amount, amount);
    ASSERT_TRUE(window_->form().click(controls::confirm));
  }
  // The balance column is read as text and parsed with std::stoi, which throws if it does not
  // start with a number.
  int coins(std::string_view account) { return std::stoi(column(account, "Quenbo币")); }
  // rfind(..., 0) == 0 is a prefix test and is case-sensitive, so only statements beginning
  // exactly with lowercase "update " count.
  bool any_update_sent() {
    for (const std::string& s : statements()) {
      if (s.rfind("update ", 0) == 0) return true;
    }
    return false;
  }

  std::unique_ptr<TransferWindow> window_;
};

TEST_F(TransferWindowTest, FormHasItsSize) {
  EXPECT_EQ(TransferWindow::layout().width, 320);
  EXPECT_EQ(TransferWindow::layout().height, 153);
}

// Each transfer costs its amount plus a fee of one coin. For example, 9 from 10 leaves 0 and gives
// the recipient 5 + 9 = 14, and "03" takes 4 and gives 3. An amount equal to the whole balance is
// refused because the fee would not be covered.
TEST_F(TransferWindowTest, ChecksAndTheFee) {
  struct Case {
    int balance;
    std::string recipient, amount, message;
    int sender_after, recipient_after;  // recipient starts with 5
  };
  const std::vector<Case> cases = {
      {10, "bob1", "9", std::string(success_message), 0, 14}, {10, "bob1", "3abc", "转账金额必须是整数", 10, 5},
      {10, "bob1", "10", "你的账户余额不足", 10, 5},          {10, "bob1", "11", "你的账户余额不足", 10, 5},
      {5, "alice1", "9", "你的账户余额不足", 5, 5},  // the balance is checked before the name
      {10, "alice1", "5", "不能给自己转账", 10, 5},           {10, "nobody", "5", "该收款账户不存在，转账失败", 10, 5},
      {10, "bob1", "", "转账金额必须大于0", 10, 5},           {10, "bob1", "0", "转账金额必须大于0", 10, 5},
      {10, "bob1", "-3", "转账金额必须大于0", 10, 5},         {10, "bob1", "abc", "转账金额必须是整数", 10, 5},
      {10, "bob1", "1e9", "转账金额必须是整数", 10, 5},       {10, "bob1", "03", std::string(success_message), 6, 8},
  };
  // Both members start at 0; every case sets the real starting balances itself.
  add_member("alice1", "secret1", 0);
  add_member("bob1", "secret1", 0);
  for (const Case& c : cases) {
    // Balances are reset before each case because the successful cases change them.
    ASSERT_TRUE(db_.run("UPDATE Quenbo登录验证 SET Quenbo币='" + std::to_string(c.balance) + "' WHERE 账号='alice1';"));
    ASSERT_TRUE(db_.run("UPDATE Quenbo登录验证 SET Quenbo币='5' WHERE 账号='bob1';"));
    // The statement log and the panel record are emptied so that the checks below see only this
    // case.
    forget_statements();
    panel_logged_in_.clear();
    transfer(c.recipient, c.amount);
    const std::string label = c.recipient + " " + c.amount;
    EXPECT_EQ(message_texts(), std::vector<std::string>{c.message}) << label;
    EXPECT_EQ(boxes().at(0).title, "信息：");
    EXPECT_EQ(coins("alice1"), c.sender_after) << label;
    EXPECT_EQ(coins("bob1"), c.recipient_after) << label;
    const bool done = c.message == success_message;
    EXPECT_EQ(panel_logged_in_.size(), done ? 1u : 0u) << label;
    EXPECT_EQ(any_update_sent(), done) << label;
    // Amount errors are expected to be caught before any statement reaches the server, unlike the
    // balance and recipient checks.
    if (c.message == "转账金额必须大于0" || c.message == "转账金额必须是整数") {
      EXPECT_TRUE(statements().empty()) << label;
    }
  }
  // The window stays open after every case, refused or completed.
  EXPECT_TRUE(window_->form().exists());
}

// Balances traced: alice1 10 → 6 → 3 and bob1 0 → 3 → 5, with one coin of fee per transfer. The
// second transfer replaces bob1's earlier receipt.
TEST_F(TransferWindowTest, ReceiptsQuoteTheAmountAsTyped) {
  add_member("alice1", "secret1", 10);
  add_member("bob1", "secret1", 0);
  transfer("bob1", "03");
  EXPECT_EQ(column("bob1", "回执消息"), "用户：alice1向您汇款03Quenbo币");
  EXPECT_EQ(column("alice1", "回执消息"), "您刚刚向用户： bob1 汇款 03 个Quenbo币");
  transfer("bob1", "2");
  EXPECT_EQ(column("bob1", "回执消息"), "用户：alice1向您汇款2Quenbo币");
  EXPECT_EQ(coins("alice1"), 3);
  EXPECT_EQ(coins("bob1"), 5);
}

TEST_F(TransferWindowTest, RecipientNameMustMatchExactly) {
  // With the database matching names regardless of case, "Bob1" would find bob1's row; the
  // transfer must still refuse it.
  make_names_case_insensitive();
  add_member("alice1", "secret1", 10);
  add_member("bob1", "secret1", 5);
  transfer("Bob1", "3");
  EXPECT_EQ(message_texts(), std::vector<std::string>{"该收款账户不存在，转账失败"});
  EXPECT_EQ(coins("alice1"), 10);
  EXPECT_EQ(coins("bob1"), 5);
}

TEST_F(TransferWindowTest, RefusedCreditLeavesBothBalances) {
  add_member("alice1", "secret1", 10);
  add_member("bob1", "secret1", 5);
  // The trigger refuses any change to bob1's coins, so the credit fails after the checks have
  // passed. The sender's balance, receipt and panel must all stay untouched.
  ASSERT_TRUE(
      db_.run("CREATE TRIGGER 拒收 BEFORE UPDATE ON Quenbo登录验证 FOR EACH ROW IF NEW.账号='bob1' AND "
              "NEW.Quenbo币<>OLD.Quenbo币 "
              "THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'; END IF;"))
      << db_.error();
  transfer("bob1", "3");
  EXPECT_EQ(message_texts(), std::vector<std::string>{"转账失败"});
  EXPECT_EQ(coins("alice1"), 10);
  EXPECT_EQ(coins("bob1"), 5);
  EXPECT_EQ(column("alice1", "回执消息"), "");
  EXPECT_TRUE(panel_logged_in_.empty());
}

TEST_F(TransferWindowTest, RecipientLockedByAnotherClientLeavesBothBalances) {
  add_member("alice1", "secret1", 10);
  add_member("bob1", "secret1", 5);
  // The transfer's connection waits at most about one second for a locked row before the server
  // gives up.
  ASSERT_TRUE(community::db_execute(community_->connection(), "SET SESSION innodb_lock_wait_timeout=1"));
  // An administrator's session: the server ends a member's session idle in a transaction after 5 s,
  // which would free the row before the transfer gives up.
  community::ConnectionPtr other = db_.connect_as_administrator();
  ASSERT_TRUE(community::db_execute(other.get(), "START TRANSACTION"));
  ASSERT_TRUE(community::db_execute(other.get(), "SELECT * FROM Quenbo登录验证 WHERE 账号='bob1' FOR UPDATE"));
  // The locking SELECT's result is fetched, so the row is held before the transfer starts.
  community::db_get_record_set(other.get());
  transfer("bob1", "3");
  // The row is freed only after the transfer has returned, so the transfer must have hit the lock
  // timeout.
  community::db_execute(other.get(), "ROLLBACK");
  EXPECT_EQ(message_texts(), std::vector<std::string>{"服务器繁忙，请稍后重试"});
  EXPECT_EQ(coins("alice1"), 10);
  EXPECT_EQ(coins("bob1"), 5);
}

TEST_F(TransferWindowTest, RefusedDebitIsToldAndChangesNothing) {
  add_member("alice1", "secret1", 10);
  add_member("bob1", "secret1", 5);
  // A SIGNAL with SQLSTATE '45000' is reported by MySQL as error 1644, which the message is
  // expected to quote.
  ASSERT_TRUE(
      db_.run("CREATE TRIGGER 冻结 BEFORE UPDATE ON Quenbo登录验证 FOR EACH ROW IF NEW.账号='alice1' "
              "THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='frozen'; END IF;"))
      << db_.error();
  transfer("bob1", "3");
  EXPECT_EQ(message_texts(), std::vector<std::string>{"服务器拒绝了该操作（错误 1644）"});
  EXPECT_EQ(coins("alice1"), 10);
  EXPECT_EQ(coins("bob1"), 5);
}

TEST_F(TransferWindowTest, WithoutAConnectionTheServerFailureIsReported) {
  // A null connection gives server_failure without touching either account.
  EXPECT_EQ(community::transfer_coins(nullptr, "alice1", "bob1", "3"), TransferOutcome::server_failure);
}

// Two members sending coins to each other at the same time on connections of their own: each
// finished transfer costs exactly its fee, whatever the interleaving.
TEST_F(TransferWindowTest, ConcurrentTransfersNeitherCreateNorLoseCoins) {
  add_member("alice1", "secret1", 1000);
  add_member("bob1", "secret1", 1000);
  // Atomic because both threads count their completed transfers into it.
  std::atomic<int> done{0};
  auto send_back_and_forth = [&](std::string from, std::string to) {
    // Each thread has its own connection, so the two transfers can truly overlap on the server.
    community::ConnectionPtr own = db_.connect();
    for (int i = 0; i < 15; ++i) {
      if (community::transfer_coins(own.get(), from, to, "2") == TransferOutcome::done) ++done;
    }
  };
  std::thread a(send_back_and_forth, "alice1", "bob1");
  std::thread b(send_back_and_forth, "bob1", "alice1");
  a.join();
  b.join();
  // Without at least one completed transfer, the sum check below would pass trivially.
  EXPECT_GT(done.load(), 0);
  // Each completed transfer moves 2 coins and destroys 1 as fee. For example, 30 completed
  // transfers leave 2000 - 30 = 1970.
  EXPECT_EQ(coins("alice1") + coins("bob1"), 2000 - done.load());
}

}  // namespace
