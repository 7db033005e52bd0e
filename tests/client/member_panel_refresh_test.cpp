// The member panel when its texts cannot be renewed: the texts read last stay, and the main
// window's message says why, as a category click that cannot reach the server does.
#include "client/member_panel.h"

#include "browser_fixture.h"
#include "community/server_failure.h"
#include "platform/forms.h"

namespace {

// Fixture on a schema-only database holding one account, alice6, with 2 coins, 0 submissions and a
// welcome receipt. The session is logged in as alice6 from the start, so each show() reads that
// row and does not open the log-in window.
class MemberPanelRefresh : public client_test::BrowserFixture {
 protected:
  MemberPanelRefresh() : BrowserFixture(test_support::ScratchDatabase::Contents::schema) {}

  void SetUp() override {
    BrowserFixture::SetUp();
    // Message boxes are intercepted so the main window's message is recorded in messages_ instead
    // of waiting for a click; TearDown turns this off again before the base fixture closes.
    platform::forms::testing::intercept_message_boxes(true);
    state_.main_window_handle = window_;
    state_.session = {"alice6", 1};
    panel_ = std::make_unique<client::MemberPanel>(
        state_, client::MemberPanelControls{screens_, &stand_ins_[3], &stand_ins_[4], &stand_ins_[5]});
    ASSERT_TRUE(
        db_.run("INSERT INTO Quenbo登录验证 (账号,密码,Quenbo币,投稿量,回执消息) VALUES "
                "('alice6','secret1','2','0','欢迎加入Quenbo资源社区');"))
        << db_.error();
  }
  void TearDown() override {
    platform::forms::testing::intercept_message_boxes(false);
    BrowserFixture::TearDown();
  }
  std::vector<std::string> panel_texts() { return {stand_ins_[3].text(), stand_ins_[4].text(), stand_ins_[5].text()}; }

  std::unique_ptr<client::MemberPanel> panel_;
};

TEST_F(MemberPanelRefresh, TextsThatCannotBeRenewedStayAndTheMessageSaysWhy) {
  const std::vector<std::string> first = {"Quenbo币：2", "投稿量：0", "消息：欢迎加入Quenbo资源社区"};
  // Each case first gets one good read on a working connection and then breaks the next refresh in
  // its own way, naming the one message it expects.
  struct Case {
    const char* name;
    std::function<void()> break_it;
    std::string message;
  } cases[] = {
      // the account's row goes last
      {"the server gone", [this] { state_.community = std::make_unique<community::DirectCommunity>(nullptr); },
       std::string(community::server_unreachable_text)},
      {"the account gone", [this] { ASSERT_TRUE(db_.run("DELETE FROM Quenbo登录验证 WHERE 账号='alice6';")); },
       "账号不存在"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round starts on a fresh working connection with the balance reset to 2, so every case
    // begins from the same first texts. The UPDATE cannot bring back a deleted row.
    state_.community = std::make_unique<community::DirectCommunity>(db_.connect());
    ASSERT_TRUE(db_.run("UPDATE Quenbo登录验证 SET Quenbo币='2' WHERE 账号='alice6';"));
    messages_.clear();
    panel_->show();
    ASSERT_EQ(panel_texts(), first);
    EXPECT_TRUE(messages_.empty());

    // The balance becomes 9 before the break, so a panel that did read again would show
    // "Quenbo币：9" and differ from first.
    ASSERT_TRUE(db_.run("UPDATE Quenbo登录验证 SET Quenbo币='9' WHERE 账号='alice6';"));
    c.break_it();
    panel_->show();
    EXPECT_EQ(panel_texts(), first);
    EXPECT_EQ(messages_, std::vector<std::string>{c.message});
    EXPECT_EQ(stand_ins_[3].visible(), 1);  // the member screen, with what was read last
  }
}

}  // namespace
