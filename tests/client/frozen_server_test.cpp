// A server that stops answering in the middle of a session (its process stopped with SIGSTOP:
// the port and the connections stay open, nothing comes back): each action of the program gives
// up within the silence limit, retries included, tells the member the server is unreachable and
// leaves the data as it was once the server runs again.
#include "client/main_content.h"
#include "client/main_window.h"
#include "community/datastore.h"
#include "community/server_failure.h"
#include "ledger_server.h"
#include "main_window_fixture.h"
#include "platform/testing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

namespace window = platform::window;

// The limit and a margin for a loaded machine.
constexpr std::uint32_t kLongestWaitMs = community::kDbSilenceLimitMs + 800;

class FrozenServer : public test_support::MainWindowFixture {
 protected:
  FrozenServer() : MainWindowFixture("frozen_server_test") {}

  // The scratch databases of this suite go to a server of its own, which the cases freeze.
  static void SetUpTestSuite() {
    server_ = new ledger::PrivateServer();
    std::string error;
    if (!server_->start(error)) std::fprintf(stderr, "private server: %s\n", error.c_str());
    const char* old = std::getenv("QUENBO_TEST_DB_PORT");
    previous_port_ = old ? old : "";
    ::setenv("QUENBO_TEST_DB_PORT", std::to_string(server_->port()).c_str(), 1);
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
    if (previous_port_.empty()) {
      ::unsetenv("QUENBO_TEST_DB_PORT");
    } else {
      ::setenv("QUENBO_TEST_DB_PORT", previous_port_.c_str(), 1);
    }
  }
  void SetUp() override {
    MainWindowFixture::SetUp();
    test_support::HttpReply page;
    page.body = "[127.0.0.1]";
    page_.serve("/ip", page);
    options_.show_effect_ms = 60;
    main_window_ = std::make_unique<client::MainWindow>(options_);
    ASSERT_TRUE(main_window_->load());
    ASSERT_EQ(main_window_->startup_result(), client::StartupResult::running);
    before_ = snapshot();
    ASSERT_TRUE(server_->freeze());
  }
  void TearDown() override {
    server_->thaw();
    MainWindowFixture::TearDown();
  }

  // How long the action took, in milliseconds.
  static std::uint32_t timed(const std::function<void()>& action) {
    const std::uint32_t started = window::tick_count();
    action();
    return window::tick_count() - started;
  }

  // The accounts and the receipts, read as the administrator.
  std::string snapshot() {
    return db_.value("SELECT GROUP_CONCAT(CONCAT(账号, '=', Quenbo币, ':', 回执消息) ORDER BY 账号) FROM Quenbo登录验证");
  }
  // Once the server runs again, whatever reached it has been carried out or rolled back.
  void expect_nothing_written() {
    ASSERT_TRUE(server_->thaw());
    window::sleep(500);
    EXPECT_EQ(snapshot(), before_);
  }

  client::MainObjects& objects() { return main_window_->objects(); }

  static inline ledger::PrivateServer* server_ = nullptr;
  static inline std::string previous_port_;
  std::string before_;
};

TEST_F(FrozenServer, ACategoryClickGivesUpWithinTheLimitAndListsNothing) {
  dui::Ex_ImageButton& button = objects().main_buttons[client::button_index::featured];
  const std::uint32_t took = timed([&] {
    platform::testing::click(main_window_->form().handle(),
                             {button.left() + button.width() / 2, button.top() + button.height() / 2});
    for (int round = 0; round < 3; ++round) window::pump();
  });
  EXPECT_LE(took, kLongestWaitMs);
  EXPECT_EQ(messages_, std::vector<std::string>{std::string(community::server_unreachable_text)});
  EXPECT_EQ(objects().resource_list.row_count(), 0);
  expect_nothing_written();
}

TEST_F(FrozenServer, ATransferGivesUpWithinTheLimitAndMovesNothing) {
  community::TransferResult result;
  const std::uint32_t took =
      timed([&] { result = main_window_->state().community->transfer("xiaoyu", "linmo88", "5"); });
  EXPECT_LE(took, kLongestWaitMs);
  EXPECT_EQ(result.message, community::server_unreachable_text);
  expect_nothing_written();
}

}  // namespace
