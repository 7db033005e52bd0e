// Submissions against the test server: the form check by GBK byte lengths, the stored proposal
// with its category, the member's row afterwards, and a refused insert.
#include "dialogs/submit_window.h"

#include "member_dialogs_fixture.h"

namespace {

using dialogs::SubmitWindow;
using dialogs_test::MemberDialogsTest;
namespace forms = platform::forms;
namespace controls = dialogs::submit_controls;

// The exact text of an accepted submission's message, including its CRLF.
constexpr std::string_view success_message = "投稿成功，进入官方审核\r\n审核时间为12小时内！";

class SubmitWindowTest : public MemberDialogsTest {
 protected:
  // Every test starts with alice1 stored and logged in, so the window has a member to submit for.
  void SetUp() override {
    MemberDialogsTest::SetUp();
    add_member("alice1", "secret1", 2);
    session_ = {.current_account = "alice1", .logged_in = 1};
  }
  // Opens a window, fills it in and clicks "确定".
  void submit(std::string_view title, std::string_view description, std::string_view address = {}, int category = -1) {
    // Boxes are cleared per submission, so boxes().at(0) below is this submission's message.
    forms::testing::clear_recorded();
    window_ = std::make_unique<SubmitWindow>(context());
    ASSERT_TRUE(window_->load());
    forms::Form& form = window_->form();
    form.set_text(controls::title, title);
    form.set_text(controls::description, description);
    form.set_text(controls::address, address);
    // A negative category leaves the window's default choice, the first item.
    if (category >= 0) form.select(controls::category, category);
    ASSERT_TRUE(form.click(controls::confirm));
  }
  std::string submissions() { return db_.value("SELECT COUNT(*) FROM 投稿审核"); }

  std::unique_ptr<SubmitWindow> window_;
};

TEST_F(SubmitWindowTest, FormHasItsSizeAndTheFirstCategoryChosen) {
  EXPECT_EQ(SubmitWindow::layout().width, 380);
  EXPECT_EQ(SubmitWindow::layout().height, 170);
  SubmitWindow window(context());
  ASSERT_TRUE(window.load());
  EXPECT_EQ(window.form().items(controls::category),
            (std::vector<std::string>{"编程源码", "软件辅助", "活动线报", "精品资源"}));
  EXPECT_EQ(window.form().selected(controls::category), 0);
  EXPECT_EQ(window.form().text(controls::category), "编程源码");
}

TEST_F(SubmitWindowTest, TitleOrDescriptionMustBeLongEnoughInBytes) {
  struct Case {
    std::string title, description;
    bool accepted;
  };
  // The cases accept a title of at least two GBK bytes or a description of at least six. '中' is
  // two bytes and '说明文字' is eight, so both pass. 'a' with 'abcde' has one and five bytes and
  // fails.
  const std::vector<Case> cases = {
      {"a", "abcde", false}, {"", "", false},  {"a", "abcdef", true},
      {"ab", "", true},      {"中", "", true}, {"", "说明文字", true},
  };
  // Counts accepted cases so the table's row count can be checked after each one. A refused case
  // must add no row and send no statement.
  int stored = 0;
  for (const Case& c : cases) {
    forget_statements();
    submit(c.title, c.description);
    const std::string label = c.title + "/" + c.description;
    if (c.accepted) {
      ++stored;
      EXPECT_EQ(message_texts(), std::vector<std::string>{std::string(success_message)}) << label;
      EXPECT_FALSE(window_->form().exists()) << label;
    } else {
      EXPECT_EQ(message_texts(), std::vector<std::string>{"请认真填写要发布的资源"}) << label;
      EXPECT_TRUE(statements().empty()) << label;
      EXPECT_TRUE(window_->form().exists()) << label;
    }
    // Both outcomes use the information icon and the title '信息：'.
    EXPECT_EQ(boxes().at(0).icon, forms::MessageIcon::information) << label;
    EXPECT_EQ(boxes().at(0).title, "信息：") << label;
    EXPECT_EQ(submissions(), std::to_string(stored)) << label;
  }
}

TEST_F(SubmitWindowTest, ProposalIsStoredAsTypedAndTheMemberToldToWait) {
  // Category index 1 is stored as '软件辅助'. The quote in the description is stored as typed, and the
  // empty address stays empty.
  submit("好工具", "一个's说明", "", 1);
  EXPECT_EQ(db_.value("SELECT CONCAT_WS('|',ID,标题,说明,地址,审核状态,分类) FROM 投稿审核"),
            "alice1|好工具|一个's说明||审核中|软件辅助");
  EXPECT_EQ(column("alice1", "正在审核的资源"), "1");
  EXPECT_EQ(column("alice1", "回执消息"), "你有一条投稿正在审核中，请耐心等待！");
  // The submission count stays at 0; only the under-review flag and the note change.
  EXPECT_EQ(column("alice1", "投稿量"), "0");
  EXPECT_EQ(panel_logged_in_, std::vector<int>{1});
  EXPECT_FALSE(window_->form().exists());
}

TEST_F(SubmitWindowTest, RefusedInsertKeepsTheWindowAndSendsNothingElse) {
  // Dropping the proposals table makes the insert fail on the server.
  ASSERT_TRUE(db_.run("DROP TABLE 投稿审核;"));
  forget_statements();
  submit("标题", "说明说明", "http://example.invalid/x");
  const auto shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "投稿失败，原因可能是：服务器地址错误，或网络问题");
  EXPECT_EQ(shown[0].icon, forms::MessageIcon::none);
  // After the failed insert, no statement beginning with "UPDATE" may be sent and the panel is not
  // refreshed. The window stays open with the typed title.
  for (const std::string& statement : statements()) EXPECT_NE(statement.rfind("UPDATE", 0), 0u) << statement;
  EXPECT_TRUE(panel_logged_in_.empty());
  ASSERT_TRUE(window_->form().exists());
  EXPECT_EQ(window_->form().text(controls::title), "标题");
}

TEST_F(SubmitWindowTest, ARefusedNoteToTheMemberKeepsNoProposal) {
  // The trigger refuses any update that changes the note column, so the step after the insert
  // fails.
  ASSERT_TRUE(
      db_.run("CREATE TRIGGER 拒绝回执 BEFORE UPDATE ON Quenbo登录验证 FOR EACH ROW IF NEW.回执消息<>OLD.回执消息 "
              "THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'; END IF;"))
      << db_.error();
  submit("标题", "说明说明");
  EXPECT_EQ(message_texts(), std::vector<std::string>{"投稿失败，原因可能是：服务器地址错误，或网络问题"});
  // When that later step fails, no proposal remains and the under-review flag stays 0, so the
  // insert is not kept on its own.
  EXPECT_EQ(submissions(), "0");
  EXPECT_EQ(column("alice1", "正在审核的资源"), "0");
  EXPECT_TRUE(panel_logged_in_.empty());
}

TEST_F(SubmitWindowTest, ATitleTooLongForTheServerIsRefusedWithThatReason) {
  // A title of 201 single-byte characters is refused by the server. The window reports the
  // length-specific message, not the generic one, and stays open.
  submit(std::string(201, 'x'), "说明说明");
  EXPECT_EQ(message_texts(), std::vector<std::string>{"投稿失败：标题、说明或地址太长，请缩短后重试"});
  EXPECT_EQ(submissions(), "0");
  EXPECT_TRUE(window_->form().exists());
}

}  // namespace
