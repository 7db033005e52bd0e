// Start-up never holds the user-interface thread: the visit statistics' address page is asked
// off it, so a slow page leaves the window drawing from its first frame on; and once the
// client's call runner is installed, a blocking call made on that thread breaks the thread
// contract (fatal in tests).
#include "client/main_messages.h"
#include "client/main_window.h"
#include "client/statement_worker.h"
#include "community/community.h"
#include "deployment.h"
#include "dui/controls/caption_button.h"
#include "dui/core/framework.h"
#include "main_window_fixture.h"
#include "platform/forms.h"
#include "platform/net.h"
#include "platform/services.h"
#include "platform/testing.h"
#include "support/scratch_directory.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

namespace window = platform::window;

class StartupWait : public test_support::MainWindowFixture {
 protected:
  StartupWait() : MainWindowFixture("startup_wait_test") {}
};


// The page answers after 2.5 s; the opening effect runs for 2 s meanwhile. The window's frames
// come from the start and keep coming while the page is awaited, and the visit is counted with
// the page's address once it answers.
TEST_F(StartupWait, ASlowAddressPageLeavesTheWindowDrawingFromTheFirstFrame) {
  test_support::HttpReply page;
  page.body = "[203.0.113.7]";
  page.delay_ms = 2500;
  page_.serve("/ip", page);
  options_.show_effect_ms = 2000;

  std::vector<std::uint32_t> frames;  // tick_count of each frame of the main window
  main_window_ = std::make_unique<client::MainWindow>(options_);
  platform::testing::watch_presentations([&](window::handle shown) {
    if (shown != 0 && shown == main_window_->form().handle()) frames.push_back(window::tick_count());
  });
  const std::uint32_t started = window::tick_count();
  ASSERT_TRUE(main_window_->load());
  platform::testing::watch_presentations({});
  EXPECT_GE(window::tick_count() - started, 2400u) << "start-up did not wait for the page";

  ASSERT_FALSE(frames.empty());
  // Bounds far from the page's 2.5 s, so that a loaded machine does not fail them: a window that
  // waited for the page would show its first frame after it and none in between.
  EXPECT_LT(frames.front() - started, 1500u) << "the first frame waited for the page";
  std::uint32_t longest_gap = 0;
  for (std::size_t i = 1; i < frames.size() && frames[i] - started < 1900; ++i) {
    longest_gap = std::max(longest_gap, frames[i] - frames[i - 1]);
  }
  EXPECT_LT(longest_gap, 1000u) << "the window stopped drawing while the page was awaited";

  EXPECT_EQ(main_window_->startup_result(), client::StartupResult::running);
  EXPECT_EQ(db_.value(std::string("SELECT PV FROM Tallyx账号数据 WHERE SID='") + deployment::stats_site_id + "'"), "1");
  EXPECT_EQ(db_.value("SELECT IP FROM TallyxIP数据库"), "203.0.113.7");
  EXPECT_TRUE(messages_.empty());
}

#if GTEST_HAS_DEATH_TEST
// With the client's runner installed, the thread contract holds every blocking call to it: a web
// request on the user-interface thread, or a runner that would run a statement there, ends the
// test program with the contract's report.
TEST_F(StartupWait, ABlockingCallOnTheUserInterfaceThreadBreaksTheContract) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  client::run_community_calls_off_ui_thread();
  community::ConnectionPtr connection = db_.connect();
  ASSERT_TRUE(connection);
  // Through the installed runner the statement leaves the thread: no report.
  EXPECT_TRUE(community::db_execute(connection.get(), "SELECT 1"));
  EXPECT_DEATH(platform::net::http_get(page_.url("/ip")), "HttpRequest::open blocks the user-interface thread");
  EXPECT_DEATH(
      {
        community::set_call_runner([](const std::function<void()>& call) { call(); });
        community::db_execute(connection.get(), "SELECT 1");
      },
      "blocking call of the community blocks the user-interface thread");
}
#endif

}  // namespace
