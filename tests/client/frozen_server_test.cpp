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
#include <vector>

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
    redirect_ = new ledger::TestServerRedirect(server_->port());
  }
  static void TearDownTestSuite() {
    delete redirect_;
    redirect_ = nullptr;
    delete server_;
    server_ = nullptr;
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
    // The program's connection has been idle long enough to be checked before its next
    // statement: the check, the reconnection and the statement all meet the silent server.
    window::sleep(1100);
  }
  void TearDown() override {
    server_->thaw();
    MainWindowFixture::TearDown();
  }

  // How long the action took, in milliseconds (printed: the figure of the longest wait).
  static std::uint32_t timed(const std::function<void()>& action) {
    const std::uint32_t started = window::tick_count();
    action();
    const std::uint32_t took = window::tick_count() - started;
    std::printf("the action ended after %u ms\n", took);
    return took;
  }

  // The accounts and the receipts, read as the administrator.
  std::string snapshot() {
    return db_.value(
        "SELECT GROUP_CONCAT(CONCAT(账号, '=', Quenbo币, ':', 回执消息) ORDER BY 账号) FROM Quenbo登录验证");
  }
  // Once the server runs again, whatever reached it has been carried out or rolled back.
  void expect_nothing_written() {
    ASSERT_TRUE(server_->thaw());
    window::sleep(500);
    EXPECT_EQ(snapshot(), before_);
  }

  client::MainObjects& objects() { return main_window_->objects(); }
  window::handle handle() { return main_window_->form().handle(); }
  window::point centre(int button_index) {
    dui::Ex_ImageButton& button = objects().main_buttons[static_cast<std::size_t>(button_index)];
    return {button.left() + button.width() / 2, button.top() + button.height() / 2};
  }
  void click_category(int button_index) {
    platform::testing::click(handle(), centre(button_index));
    for (int round = 0; round < 3; ++round) window::pump();
  }
  // The pixels of a button as the window shows it now.
  std::vector<std::uint32_t> button_pixels(int button_index) {
    dui::Ex_ImageButton& button = objects().main_buttons[static_cast<std::size_t>(button_index)];
    const window::pixel_image shown = platform::testing::grab(handle());
    std::vector<std::uint32_t> pixels;
    for (int y = button.top(); y < button.top() + button.height() && y < shown.height; ++y) {
      for (int x = button.left(); x < button.left() + button.width() && x < shown.width; ++x)
        pixels.push_back(shown.at(x, y));
    }
    return pixels;
  }

  static inline ledger::PrivateServer* server_ = nullptr;
  static inline ledger::TestServerRedirect* redirect_ = nullptr;
  std::string before_;
};

// Steps run at their times after start(), from a timer of the user-interface thread: timers fire
// while a click's handler waits, so the steps act as the member does meanwhile.
class Timeline {
 public:
  void at(std::uint32_t ms, std::function<void()> step) { steps_.push_back({ms, std::move(step)}); }
  void start() {
    started_ = window::tick_count();
    timer_ =
        window::set_timer(0, 0, 10, [this](window::handle, unsigned, std::uintptr_t, std::uint32_t) { run_due(); });
  }
  ~Timeline() {
    if (timer_ != 0) window::kill_timer(0, timer_);
  }
  bool finished() const { return next_ == steps_.size(); }

 private:
  struct Step {
    std::uint32_t at_ms;
    std::function<void()> run;
  };
  void run_due() {
    while (next_ < steps_.size() && window::tick_count() - started_ >= steps_[next_].at_ms) steps_[next_++].run();
  }
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::uint32_t started_ = 0;
  std::uintptr_t timer_ = 0;
};

TEST_F(FrozenServer, ACategoryClickGivesUpWithinTheLimitAndListsNothing) {
  const std::uint32_t took = timed([&] { click_category(client::button_index::featured); });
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

// While a click waits for the server: the hover of another button shows, a drag moves the
// window, the busy cursor shows, and a click on another category replaces the load: once the
// server answers again, the list shows that category's rows, not the first one's.
TEST_F(FrozenServer, TheWindowAnswersWhileAClickWaitsAndASecondCategoryWins) {
  using client::button_index::software_tools;
  const std::vector<std::uint32_t> resting = button_pixels(software_tools);
  const window::rect placed = window::window_rect(handle());
  // An empty stretch of the client area: a press there moves the window.
  const window::point empty{250, 12};
  bool hover_shown = false, window_moved = false, busy_cursor = false;
  int rows_during_wait = -1;

  Timeline member;
  member.at(200, [&] { platform::testing::mouse_move(handle(), centre(software_tools)); });
  member.at(300, [&] { hover_shown = button_pixels(software_tools) != resting; });
  member.at(400, [&] { platform::testing::mouse_leave(handle()); });
  member.at(500, [&] {
    platform::testing::mouse_down(handle(), empty);
    platform::testing::mouse_move(handle(), {empty.x + 30, empty.y + 20});
  });
  member.at(600, [&] {
    const window::point moved{empty.x + 30 - (window::window_rect(handle()).left - placed.left),
                              empty.y + 20 - (window::window_rect(handle()).top - placed.top)};
    platform::testing::mouse_up(handle(), moved);
    window_moved =
        window::window_rect(handle()).left == placed.left + 30 && window::window_rect(handle()).top == placed.top + 20;
    busy_cursor = platform::testing::busy_cursor_shown();
  });
  member.at(700, [&] { platform::testing::click(handle(), centre(software_tools)); });
  member.at(900, [&] {
    rows_during_wait = objects().resource_list.row_count();
    server_->thaw();
  });
  member.start();
  const std::uint32_t took = timed([&] { click_category(client::button_index::featured); });

  EXPECT_TRUE(member.finished());
  EXPECT_LE(took, kLongestWaitMs);
  EXPECT_TRUE(hover_shown) << "no hover highlight within 100 ms of the move";
  EXPECT_TRUE(window_moved) << "the drag did not move the window";
  EXPECT_TRUE(busy_cursor);
  EXPECT_EQ(rows_during_wait, 0);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(objects().resource_list.row_count(), std::stoi(db_.value("SELECT COUNT(*) FROM 软件辅助")));
  EXPECT_EQ(objects().resource_list.get_cell_text(1, 2),
            db_.value("SELECT 标题 FROM 软件辅助 ORDER BY 更新时间 DESC LIMIT 1"));
  EXPECT_FALSE(platform::testing::busy_cursor_shown());
}

// Closing the window while a click waits: the close is answered at once, and when the server
// answers, nothing of the load reaches the destroyed window.
TEST_F(FrozenServer, ClosingTheWindowWhileAClickWaitsEndsTheWaitSafely) {
  const window::handle main = handle();
  dui::Ex_Control* close = objects().main_host.caption_buttons().front();
  const window::point at{close->left() + close->width() / 2, close->top() + close->height() / 2};
  bool closed_during_wait = false;
  Timeline member;
  member.at(200, [&] { platform::testing::click(main, at); });
  member.at(1200, [&] {
    closed_during_wait = !window::exists(main);
    server_->thaw();
  });
  member.start();
  timed([&] { click_category(client::button_index::featured); });
  EXPECT_TRUE(closed_during_wait);
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
