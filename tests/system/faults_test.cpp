// Faults as a user meets them: no database at start, the server stopped in the middle of a
// session and started again, a hanging database port or statistics page. The program keeps
// running, says what went wrong, loses nothing and works again on a new connection.
#include "client/member_panel.h"
#include "client/resource_actions.h"
#include "community/download.h"
#include "community/program_control.h"
#include "community/visit_stats.h"
#include "dialogs/login_window.h"
#include "dialogs/submit_window.h"
#include "dialogs/transfer_window.h"
#include "hostile_corpus.h"
#include "http_test_server.h"
#include "ledger_server.h"
#include "member_actions_fixture.h"
#include "platform/forms.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>

namespace {

namespace forms = platform::forms;
using community::sql::Category;

constexpr std::string_view kUnreachable = "无法连接到社区服务器，请检查网络后重试";
constexpr std::string_view kSubmitFailed = "投稿失败，原因可能是：服务器地址错误，或网络问题";

std::uint32_t now_ms() { return platform::services::milliseconds_since_start(); }

// Member actions driven through their windows on the program's connection.
class FaultsFixture : public system_test::MemberActionsFixture {
 protected:
  FaultsFixture() : MemberActionsFixture("100") {}

  void SetUp() override {
    MemberActionsFixture::SetUp();
    panel_ = std::make_unique<client::MemberPanel>(
        state_, client::MemberPanelControls{screens_, &stand_ins_[3], &stand_ins_[4], &stand_ins_[5]});
  }
  // The message boxes shown since the last call.
  static std::vector<std::string> shown() {
    std::vector<std::string> texts;
    for (const auto& box : forms::testing::message_boxes()) texts.push_back(box.text);
    forms::testing::clear_recorded();
    return texts;
  }
  std::vector<std::string> main_messages() {
    std::vector<std::string> texts;
    texts.swap(messages_);
    return texts;
  }

  void log_in(const std::string& account, const std::string& password) {
    dialogs::LoginWindow window(panel_->dialog_context());
    ASSERT_TRUE(window.load(false));
    window.form().set_text(dialogs::login_controls::account, account);
    window.form().set_text(dialogs::login_controls::password, password);
    ASSERT_TRUE(window.form().click(dialogs::login_controls::submit));
  }
  void transfer(const std::string& recipient, const std::string& amount) {
    dialogs::TransferWindow window(panel_->dialog_context());
    ASSERT_TRUE(window.load(false));
    window.form().set_text(dialogs::transfer_controls::recipient, recipient);
    window.form().set_text(dialogs::transfer_controls::amount, amount);
    ASSERT_TRUE(window.form().click(dialogs::transfer_controls::confirm));
  }
  void submit(const std::string& title) {
    dialogs::SubmitWindow window(panel_->dialog_context());
    ASSERT_TRUE(window.load(false));
    window.form().set_text(dialogs::submit_controls::title, title);
    window.form().set_text(dialogs::submit_controls::description, "说明说明说明");
    window.form().set_text(dialogs::submit_controls::address, "http://example.test/x");
    ASSERT_TRUE(window.form().click(dialogs::submit_controls::confirm));
  }
  // As a category click does.
  int load(Category category) { return loader_.load(category, *state_.community, screens_); }

  // Every member action and category click while the server cannot be reached: nothing
  // crashes, each one tells the user why, nothing opens, the list empties and nobody gets in.
  void expect_every_action_refused(const std::string& label) {
    const std::vector<std::string> unreachable{std::string(kUnreachable)};
    state_.session.current_account = "";
    state_.session.logged_in = 0;
    log_in("alice1", "secret1");
    EXPECT_EQ(state_.session.logged_in, 0) << label;
    EXPECT_EQ(shown(), unreachable) << label << ": log-in";

    state_.session.current_account = "alice1";
    state_.session.logged_in = 1;
    transfer("bob001", "3");
    EXPECT_EQ(shown(), unreachable) << label << ": transfer";
    submit("标题标题");
    EXPECT_EQ(shown(), std::vector<std::string>{std::string(kSubmitFailed)}) << label;
    // "打开" on another member's resource, with a balance read before the fault.
    state_.reader_balance = "5";
    platform::services::testing::clear_captured();
    main_messages();
    list_row("bob001", "http://example.test/r");
    client::open_resource(state_, list_);
    EXPECT_TRUE(platform::services::testing::opened_addresses().empty()) << label;
    EXPECT_EQ(main_messages(), unreachable) << label << ": open";
    for (Category c : {Category::featured, Category::source_code, Category::software_tools, Category::offers}) {
      EXPECT_EQ(load(c), 0) << label;
      EXPECT_EQ(list_.row_count(), 0) << label;
      EXPECT_EQ(main_messages(), unreachable) << label << ": category";
    }
    state_.session.logged_in = 0;
  }

  // After a fault: a category click, a log-in, a transfer and a submission work again.
  void expect_every_action_works(int featured) {
    EXPECT_EQ(load(Category::featured), featured);
    EXPECT_EQ(list_.row_count(), featured);
    EXPECT_EQ(main_messages(), std::vector<std::string>{});
    state_.session.logged_in = 0;
    log_in("alice1", "secret1");
    EXPECT_EQ(state_.session.logged_in, 1);
    EXPECT_TRUE(shown().empty());
    transfer("bob001", "3");
    EXPECT_EQ(shown().size(), 1u);  // "转账成功..."
    submit("标题标题");
    EXPECT_EQ(shown().size(), 1u);  // "投稿成功..."
  }
  std::string coins(const std::string& account) {
    return db_.value("SELECT Quenbo币 FROM Quenbo登录验证 WHERE 账号='" + account + "'");
  }

  client::CategoryLoader loader_;
  std::unique_ptr<client::MemberPanel> panel_;
};

class FaultsTest : public FaultsFixture {};

TEST_F(FaultsTest, WithoutAConnectionEveryActionIsRefusedAndNothingIsWritten) {
  community::ConnectionPtr probe = db_.connect_as_administrator();
  const auto before = tables(probe.get());
  state_.community = std::make_unique<community::DirectCommunity>(nullptr);
  forget_statements();
  expect_every_action_refused("no connection");
  EXPECT_TRUE(statements().empty());
  EXPECT_EQ(tables(probe.get()), before);
  // The member panel keeps the balance last read without a connection.
  state_.session.current_account = "alice1";
  state_.session.logged_in = 1;
  panel_->show();
  EXPECT_EQ(stand_ins_[3].text(), "Quenbo币：" + state_.reader_balance);
  EXPECT_TRUE(shown().empty());
}

// A database port that never answers and a statistics page that never answers: start-up's
// steps each give up within their time-outs.
TEST(FaultsAtStart, HangingDatabaseAndStatisticsPageGiveUpWithinTheirTimeOuts) {
  test_support::HungPort hung;
  test_support::ScratchDatabase db(test_support::ScratchDatabase::Contents::schema);
  ASSERT_TRUE(db.ok()) << db.error();

  std::uint32_t started = now_ms();
  EXPECT_EQ(community::db_connect("127.0.0.1", db.server().user, db.server().password, db.name(),
                                  static_cast<unsigned>(hung.port())),
            nullptr);
  EXPECT_LT(now_ms() - started, 15000u);

  community::VisitCounterSettings settings;
  settings.database = {"127.0.0.1", db.server().user, db.server().password, db.name(),
                       static_cast<unsigned>(test_support::HttpTestServer::closed_port())};
  settings.ip_page_url = "http://127.0.0.1:" + std::to_string(hung.port()) + "/ip";
  started = now_ms();
  EXPECT_EQ(community::VisitCounter(settings).count("Tallyx12345678"), "Tallyx12345678");
  EXPECT_LT(now_ms() - started, 15000u);

  // The database reachable, the page hanging: the visit is still counted, within the time-out.
  ASSERT_TRUE(
      db.run("INSERT INTO Tallyx账号数据 (SID, PV, IP) VALUES ('Tallyx12345678','7','1.2.3.4');\n"
             "INSERT INTO 统计状态 (SID, 状态) VALUES ('Tallyx12345678','正常');\n"))
      << db.error();
  settings.database.port = db.server().port;
  settings.connect_timeout_ms = 1000;
  settings.total_timeout_ms = 2000;
  started = now_ms();
  community::VisitCounter(settings).count("Tallyx12345678");
  EXPECT_LT(now_ms() - started, 2000u + 3000u);
  EXPECT_EQ(db.value("SELECT PV FROM Tallyx账号数据"), "8");
}

// An update server whose port never answers: the download gives up at its connect time-out,
// says so and leaves no file behind.
TEST(FaultsAtStart, HangingUpdateServerGivesUpAndSaysSo) {
  test_support::HungPort hung;
  char pattern[] = "/tmp/faults_update.XXXXXX";
  const std::string dir = ::mkdtemp(pattern);
  const std::uint32_t started = now_ms();
  const community::DownloadResult result =
      community::download_file("http://127.0.0.1:" + std::to_string(hung.port()) + "/new", dir + "/new", {}, 0, false);
  EXPECT_LT(now_ms() - started, 10000u + 5000u);
  EXPECT_EQ(result.code, community::download_ends_program);
  EXPECT_EQ(result.message, "不能打开该URL!");
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  std::filesystem::remove_all(dir);
}

// A private server of this test's own, stopped with the project's script between two actions.
class FaultsServerStopTest : public FaultsFixture {
 protected:
  static void SetUpTestSuite() {
    server_ = new ledger::PrivateServer();
    std::string error;
    started_ = server_->start(error);
    if (!started_) std::fprintf(stderr, "private server: %s\n", error.c_str());
    redirect_ = new ledger::TestServerRedirect(server_->port());
  }
  static void TearDownTestSuite() {
    delete redirect_;
    redirect_ = nullptr;
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(started_);
    FaultsFixture::SetUp();
  }
  static bool db_script(const std::string& arguments) {
    const std::string command = std::string(QUENBO_SCRIPTS_DIR) + "/db " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }
  static bool stop_server() { return db_script("stop --dir '" + server_->directory() + "'"); }
  static bool start_server() {
    return db_script("start --dir '" + server_->directory() + "' --port " + std::to_string(server_->port()));
  }

  static inline ledger::PrivateServer* server_ = nullptr;
  static inline bool started_ = false;
  static inline ledger::TestServerRedirect* redirect_ = nullptr;
};

// Stopped in the middle of a session: every action is refused with a message and nothing is
// lost; once the server is back, the program's own connection works again by itself.
TEST_F(FaultsServerStopTest, ActionsWhileStoppedAreRefusedNothingIsLostAndTheProgramRecovers) {
  log_in("alice1", "secret1");
  ASSERT_EQ(state_.session.logged_in, 1);
  EXPECT_TRUE(shown().empty());
  transfer("bob001", "3");
  ASSERT_EQ(shown().size(), 1u);
  const int featured = load(Category::featured);
  EXPECT_GT(featured, 0);
  community::ConnectionPtr probe = db_.connect_as_administrator();
  const auto before = tables(probe.get());

  ASSERT_TRUE(stop_server());
  expect_every_action_refused("server stopped");
  ASSERT_TRUE(start_server());
  EXPECT_EQ(tables(probe.get()), before);
  ::usleep(1'100'000);  // a failed reopen is not retried within a second
  expect_every_action_works(featured);
  EXPECT_EQ(coins("bob001"), "11");
  EXPECT_EQ(coins("alice1"), "92");
}

// No server at start: the first actions are refused; once it is up, a category click and a
// log-in open the program's connection.
TEST_F(FaultsServerStopTest, UnreachableAtStartTheProgramConnectsOnceTheServerIsUp) {
  const int featured = load(Category::featured);
  const test_support::DatabaseServer server = db_.server();
  // Not opened: the first action opens it.
  state_.community = std::make_unique<community::DirectCommunity>(
      community::CommunitySettings{.database = {server.host, server.user, server.password, db_.name(), server.port}});
  ASSERT_TRUE(stop_server());
  expect_every_action_refused("no server at start");
  ASSERT_TRUE(start_server());
  ::usleep(1'100'000);  // a failed open is not retried within a second
  expect_every_action_works(featured);
  EXPECT_NE(connection(), nullptr);
}

}  // namespace
