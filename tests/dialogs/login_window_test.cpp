// The log-in window against the test server: the checks in their order with their titles,
// exact name comparison, account states, config.conf, log-in effects and registration.
#include "dialogs/login_window.h"

#include "member_dialogs_fixture.h"

#include <sys/stat.h>

#include <sstream>

namespace {

using dialogs::LoginWindow;
using dialogs_test::MemberDialogsTest;
namespace forms = platform::forms;
namespace controls = dialogs::login_controls;

class LoginWindowTest : public MemberDialogsTest {
 protected:
  // Opens a window, fills both edits, switches to registration when asked, clicks button 1.
  void submit(std::string_view account, std::string_view password, bool registering = false) {
    // Each submission replaces window_ with a fresh window, so later checks see the window of the
    // last submission only.
    window_ = std::make_unique<LoginWindow>(context());
    ASSERT_TRUE(window_->load());
    forms::Form& form = window_->form();
    form.set_text(controls::account, account);
    form.set_text(controls::password, password);
    if (registering) {
      // Registration mode is reached only through the link, which swaps the captions. The window
      // takes its mode from the submit button's caption, as the first test shows.
      ASSERT_TRUE(form.click(controls::register_link));
    }
    ASSERT_TRUE(form.click(controls::submit));
  }
  std::vector<std::string> config_lines() {
    std::vector<std::string> lines;
    // A missing file reads as empty text and yields no lines.
    std::istringstream content(platform::services::read_file(dialogs::remembered_account_file()).value_or(""));
    for (std::string line; std::getline(content, line);) {
      // Drops a trailing carriage return so lines compare equal whether the file uses CRLF or LF
      // endings.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
  // Requires exactly one message box, with the given text and title and no icon.
  void expect_only_message(std::string_view text, std::string_view title) {
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, text);
    EXPECT_EQ(shown[0].title, title);
    EXPECT_EQ(shown[0].icon, forms::MessageIcon::none);
  }

  std::unique_ptr<LoginWindow> window_;
};

TEST_F(LoginWindowTest, FormHasItsSizeAndStartsInLogInMode) {
  const forms::FormLayout layout = LoginWindow::layout();
  EXPECT_EQ(layout.width, 231);
  EXPECT_EQ(layout.height, 164);
  LoginWindow window(context());
  ASSERT_TRUE(window.load());
  EXPECT_EQ(window.form().text(controls::submit), "登录");
  EXPECT_EQ(window.form().text(controls::register_link), "注册");
  // The link toggles both captions, so two clicks bring the window back to log-in mode.
  ASSERT_TRUE(window.form().click(controls::register_link));
  EXPECT_EQ(window.form().text(controls::submit), "注册");
  EXPECT_EQ(window.form().text(controls::register_link), "登录");
  ASSERT_TRUE(window.form().click(controls::register_link));
  EXPECT_EQ(window.form().text(controls::submit), "登录");
  EXPECT_EQ(window.form().text(controls::register_link), "注册");

  // Any other caption is no mode at all.
  add_member("alice6", "secret1", 2);
  window.form().set_text(controls::account, "alice6");
  window.form().set_text(controls::password, "secret1");
  // With a caption that is neither '登录' nor '注册', clicking submit shows nothing, sends no
  // statement and logs nobody in, even for a valid member.
  window.form().set_text(controls::submit, "确定");
  forget_statements();
  ASSERT_TRUE(window.form().click(controls::submit));
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(statements().empty());
  EXPECT_EQ(session_.logged_in, 0);
}

TEST_F(LoginWindowTest, ShortAccountOrPasswordIsRefusedUnderTheModesTitle) {
  struct Case {
    std::string account, password;
    bool registering;
    std::string title;
  };
  // Both account and password need six characters, and an empty password counts as short. The
  // title tells the mode: '信息：' for log-in and '提示：' for registration.
  for (const Case& c : {Case{"abcde", "secret1", false, "信息："}, Case{"abcdef", "12345", false, "信息："},
                        Case{"abcde", "secret1", true, "提示："}, Case{"abcdef", "", true, "提示："}}) {
    // Boxes and statements are reset per case, so each check sees only this case's refusal and
    // confirms that nothing was sent before it.
    forms::testing::clear_recorded();
    forget_statements();
    submit(c.account, c.password, c.registering);
    expect_only_message("账号密码不能少于6位", c.title);
    EXPECT_TRUE(statements().empty()) << c.account;
  }
}

TEST_F(LoginWindowTest, ThreeChineseCharactersAreLongEnough) {
  // Three Chinese characters pass the six-character minimum for the account, and four pass it for
  // the password, so the check does not count characters one by one.
  submit("张三丰", "密码密码", true);
  expect_only_message("账号注册成功", "提示：");
  forms::testing::clear_recorded();
  // After a successful registration the window is back in log-in mode with the entries kept, so a
  // second click logs in.
  ASSERT_TRUE(window_->form().click(controls::submit));
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(session_.current_account, "张三丰");
}

TEST_F(LoginWindowTest, AccountStatesAndTheOrderOfPasswordAndBan) {
  struct Case {
    std::string account, state, typed_password, message;
  };
  // An empty state and '冻结' log in like '正常'. Only '封禁' is refused for its state, and only once
  // the password matches: a banned member with a wrong password gets '密码错误'.
  const std::vector<Case> cases = {
      {"normal1", "正常", "secret1", ""},
      {"empty01", "", "secret1", ""},
      {"frozen1", "冻结", "secret1", ""},
      {"banned1", "封禁", "secret1", "帐号已被封禁，封号原因：恶意刷取Quenbo币或恶意投稿"},
      {"banned2", "封禁", "wrong99", "密码错误"},
      {"normal2", "正常", "wrong99", "密码错误"},
      {"nobody1", "", "secret1", "账号不存在"},
  };
  for (const Case& c : cases) {
    // Every stored member has the password secret1, so typed_password alone decides whether the
    // password is right.
    if (c.account != "nobody1") add_member(c.account, "secret1", 2, c.state);
  }
  for (const Case& c : cases) {
    forms::testing::clear_recorded();
    // Clearing the session makes logged_in reflect only this case's attempt.
    session_ = {};
    submit(c.account, c.typed_password);
    if (c.message.empty()) {
      EXPECT_TRUE(boxes().empty()) << c.account;
      EXPECT_EQ(session_.logged_in, 1) << c.account;
    } else {
      expect_only_message(c.message, "信息：");
      EXPECT_EQ(session_.logged_in, 0) << c.account;
      // A refused log-in leaves the window open.
      EXPECT_TRUE(window_->form().exists());
    }
  }
}

TEST_F(LoginWindowTest, NamesCompareExactlyWhateverTheServersCollation) {
  // Under this collation the server on its own would match 'ALICE6' to 'alice6'. The window must
  // still report the account as missing.
  make_names_case_insensitive();
  add_member("alice6", "secret1", 2);
  submit("ALICE6", "secret1");
  expect_only_message("账号不存在", "信息：");

  // Registration refuses a name that differs from a member's only by case, before any insert.
  forms::testing::clear_recorded();
  forget_statements();
  submit("ALICE6", "secret1", true);
  expect_only_message("注册失败，已有只差大小写或末尾空格的同名账号，请换一个账号", "提示：");
  bool insert_sent = false;
  for (const std::string& s : statements())
    insert_sent |= s.rfind("insert into Quenbo登录验证 set 账号='ALICE6'", 0) == 0;
  EXPECT_FALSE(insert_sent);
}

TEST_F(LoginWindowTest, SuccessfulLogInRemembersTheAccountAndHandsOverToTheMainWindow) {
  add_member("alice6", "secret1", 2);
  submit("alice6", "secret1");
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(session_.current_account, "alice6");
  EXPECT_EQ(session_.logged_in, 1);
  // A successful log-in hides the hint line, refreshes the member panel once with logged_in
  // already 1, closes the window, and sets the main caption from the version and the account.
  EXPECT_TRUE(hint_hidden_);
  EXPECT_EQ(panel_logged_in_, std::vector<int>{1});
  EXPECT_FALSE(window_->form().exists());
  EXPECT_EQ(main_caption_, "Quenbo资源社区   1.7 beta  - 正式版 id alice6");

  // The remembered-account file holds a [Config] section with the account and password as plain
  // lines.
  EXPECT_EQ(config_lines(), (std::vector<std::string>{"[Config]", "account=alice6", "password=secret1"}));
  struct stat info {};
  ASSERT_EQ(::stat(platform::services::native_path(dialogs::remembered_account_file()).c_str(), &info), 0);
#ifndef _WIN32  // Windows keeps who may read a file in its access lists, not in mode bits
  // Only the owner may read or write the file.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
#endif

  // A new window fills both edits from the file and starts in log-in mode.
  LoginWindow next(context());
  ASSERT_TRUE(next.load());
  EXPECT_EQ(next.form().text(controls::account), "alice6");
  EXPECT_EQ(next.form().text(controls::password), "secret1");
  EXPECT_EQ(next.form().text(controls::submit), "登录");
}

TEST_F(LoginWindowTest, FailedLogInWritesNoConfigAndWithoutOneTheEditsStartEmpty) {
  // Without the file both edits start empty. A failed log-in against a table with no members must
  // not create the file.
  LoginWindow window(context());
  ASSERT_TRUE(window.load());
  EXPECT_EQ(window.form().text(controls::account), "");
  EXPECT_EQ(window.form().text(controls::password), "");
  submit("alice6", "secret1");
  EXPECT_FALSE(platform::services::file_exists(dialogs::remembered_account_file()));
}

TEST_F(LoginWindowTest, RegistrationCreatesTheMemberAndReturnsToLogInMode) {
  // A new member gets the typed password, 2 coins, 0 submissions, the normal state and a welcome
  // note, plus a separate receipt row. Nobody is logged in and no file is written.
  submit("newbie1", "pass123", true);
  expect_only_message("账号注册成功", "提示：");
  EXPECT_EQ(column("newbie1", "密码"), "pass123");
  EXPECT_EQ(column("newbie1", "Quenbo币"), "2");
  EXPECT_EQ(column("newbie1", "投稿量"), "0");
  EXPECT_EQ(column("newbie1", "帐号状态"), "正常");
  EXPECT_EQ(column("newbie1", "回执消息"), "欢迎加入Quenbo资源社区");
  EXPECT_EQ(db_.value("SELECT 回执消息 FROM 审核回执 WHERE ID='newbie1'"), "快去分享资源赚Quenbo币下载资源吧！");
  EXPECT_EQ(session_.logged_in, 0);
  EXPECT_FALSE(platform::services::file_exists(dialogs::remembered_account_file()));

  forms::Form& form = window_->form();
  ASSERT_TRUE(form.exists());
  EXPECT_EQ(form.text(controls::submit), "登录");
  EXPECT_EQ(form.text(controls::account), "newbie1");
  forms::testing::clear_recorded();
  ASSERT_TRUE(form.click(controls::submit));
  EXPECT_EQ(session_.current_account, "newbie1");

  forms::testing::clear_recorded();
  // Registering the same name again is refused with its own message.
  submit("newbie1", "other12", true);
  expect_only_message("注册失败，该账号已被注册", "提示：");
  // A refused registration stays in its mode; the link leads back to log-in.
  forms::Form& refused = window_->form();
  EXPECT_EQ(refused.text(controls::submit), "注册");
  // The link returns to log-in mode, where the original password then logs in without a message.
  ASSERT_TRUE(refused.click(controls::register_link));
  forms::testing::clear_recorded();
  refused.set_text(controls::password, "pass123");
  ASSERT_TRUE(refused.click(controls::submit));
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(session_.current_account, "newbie1");
}

TEST_F(LoginWindowTest, QuotesInNamesAndPasswordsAreStoredAsTyped) {
  // A quote and a backslash typed into both fields must reach the database and the config file
  // unchanged.
  submit("o'brien", "pa'ss\\1", true);
  expect_only_message("账号注册成功", "提示：");
  forms::testing::clear_recorded();
  ASSERT_TRUE(window_->form().click(controls::submit));
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(session_.current_account, "o'brien");
  EXPECT_EQ(config_lines(), (std::vector<std::string>{"[Config]", "account=o'brien", "password=pa'ss\\1"}));
}

// A lookup that could not be made says so instead of "账号不存在", and registers nobody.
TEST_F(LoginWindowTest, WithoutAConnectionNothingGetsInAndTheUserIsToldWhy) {
  // A community with a null connection makes every lookup fail. Both modes then show the
  // connection message, each under its own title.
  community_ = std::make_unique<community::DirectCommunity>(nullptr);
  submit("alice6", "secret1");
  expect_only_message("无法连接到社区服务器，请检查网络后重试", "信息：");
  forms::testing::clear_recorded();
  submit("alice6", "secret1", true);
  expect_only_message("无法连接到社区服务器，请检查网络后重试", "提示：");
}

}  // namespace
