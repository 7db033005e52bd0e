/*
 * Starts the client's main window against a scratch copy of the demo database and checks what the
 * member sees and what the program does: the caption, the first category's rows, clean-up after a
 * restart, the hand-over to the update window, the kinds of failure on the settings row, a hung
 * server, the announcement ticker and the list's row menu. Each case goes through MainWindowStart:
 * SetUp routes messages, exit codes, menus and desktop calls into recorders, start() builds and
 * loads the window, and the case then reads the recorders and the window's objects.
 */
#include "client/main_window.h"
#include "client/main_content.h"
#include "client/main_messages.h"
#include "community/direct_community.h"
#include "community/program_control.h"
#include "community/server_failure.h"
#include "deployment.h"
#include "dui/controls/caption_button.h"
#include "dui/core/framework.h"
#include "http_test_server.h"
#include "platform/forms.h"
#include "platform/services.h"
#include "platform/testing.h"
#include "silent_relay.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <set>

namespace {

namespace services = platform::services;
namespace window = platform::window;
using client::label_index::announcement;

// Like MainWindowFixture, but it also records exit codes, intercepts menus and desktop calls, and
// makes the scratch directory the working directory, because some cases check files by relative
// path.
class MainWindowStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db_.ok()) << db_.error();
    dui::install_caption_parts();
    dui::init_framework();
    platform::testing::reset_input_and_loop();

    // The process id and the case's name keep the directory apart from other runs and from the
    // other cases.
    directory_ =
        std::filesystem::temp_directory_path() / ("client-main-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(directory_);
    // The previous working directory is kept so TearDown can go back to it before deleting the
    // scratch directory.
    previous_directory_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_);
    services::testing::set_program_directory(directory_.string());

    HttpReply page;
    page.body = "[127.0.0.1]";
    page_.serve("/ip", page);
    options_.database = {db_.server().host, db_.server().user, db_.server().password, db_.name(), db_.server().port};
    options_.visit_counter.database = options_.database;
    options_.visit_counter.ip_page_url = page_.url("/ip");
    options_.show_effect_ms = 60;

    // From here on, messages, end-of-program codes, popup menus and clipboard or browser calls are
    // recorded instead of reaching the desktop, and the recorders start empty.
    client::testing::set_main_message_routine([this](std::string_view text) { messages_.emplace_back(text); });
    community::testing::set_end_routine([this](int code) { exit_codes_.push_back(code); });
    platform::forms::testing::intercept_menus(true);
    platform::forms::testing::clear_recorded();
    services::testing::capture_desktop(true);
    services::testing::clear_captured();
  }

  void TearDown() override {
    // The window goes first, while the recording routines it may still call are installed.
    main_window_.reset();
    client::testing::set_main_message_routine({});
    community::testing::set_end_routine({});
    platform::forms::testing::intercept_menus(false);
    services::testing::capture_desktop(false);
    services::testing::set_program_directory(std::nullopt);
    // Turned off in every case, because the ticker cases turn the manual clock on.
    platform::testing::use_manual_clock(false);
    std::filesystem::current_path(previous_directory_);
    std::filesystem::remove_all(directory_);
  }

  // load() has to succeed before the loop is pumped; pump() lets the posted start-up work and the
  // first paint run.
  void start() {
    main_window_ = std::make_unique<client::MainWindow>(options_);
    ASSERT_TRUE(main_window_->load());
    pump();
  }
  // Three rounds, so that work posted by a message handled in one round is also handled.
  void pump() {
    for (int round = 0; round < 3; ++round) window::pump();
  }
  window::handle handle() { return main_window_->form().handle(); }
  client::MainObjects& objects() { return main_window_->objects(); }
  dui::Ex_ListView& list() { return objects().resource_list; }
  void click_button(int index) {
    dui::Ex_ImageButton& button = objects().main_buttons[static_cast<std::size_t>(index)];
    platform::testing::click(handle(), {button.left() + button.width() / 2, button.top() + button.height() / 2});
    pump();
  }
  // The count comes back as text; callers convert it with std::stoi when comparing it with a row
  // count.
  std::string count(const std::string& table) { return db_.value("SELECT COUNT(*) FROM " + table); }
  void shot(const char* name) { platform::testing::save_window_png(handle(), name); }

  using HttpReply = test_support::HttpReply;
  test_support::ScratchDatabase db_{test_support::ScratchDatabase::Contents::demo};
  test_support::HttpTestServer page_;
  client::StartupOptions options_;
  std::unique_ptr<client::MainWindow> main_window_;
  std::filesystem::path directory_;
  std::filesystem::path previous_directory_;
  std::vector<std::string> messages_;
  std::vector<int> exit_codes_;
};

TEST_F(MainWindowStart, ShowsTheCaptionTheContentAndTheNewestSourceCode) {
  start();
  EXPECT_EQ(main_window_->form().caption(), "Quenbo资源社区   1.7 beta  - 正式版");
  EXPECT_EQ(main_window_->startup_result(), client::StartupResult::running);
  EXPECT_EQ(main_window_->state().main_window_handle, handle());
  EXPECT_TRUE(main_window_->form().is_visible());
  EXPECT_FALSE(services::file_exists("更新日志.txt"));
  EXPECT_TRUE(messages_.empty());

  // Start-up lists the 编程源码 table, newest first, so row 1 holds the most recent title.
  EXPECT_EQ(list().row_count(), std::stoi(count("编程源码")));
  EXPECT_EQ(list().get_cell_text(1, 2), db_.value("SELECT 标题 FROM 编程源码 ORDER BY 更新时间 DESC LIMIT 1"));
  EXPECT_EQ(list().column_count(), 5);
  // Column 5 is kept at zero width; the menu commands below read the resource address from that
  // column.
  EXPECT_EQ(list().column_width(5), 0);
  EXPECT_EQ(objects().main_labels[announcement].text(),
            "公告：" + db_.value("SELECT 公告 FROM Quenbo盒子设置 WHERE 语句='0'"));
  // Only the first five main buttons show at start.
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(objects().main_buttons[static_cast<std::size_t>(i)].visible(), i < 5 ? 1 : 0) << i;
  EXPECT_EQ(objects().main_labels[client::label_index::hint].visible(), 1);
  // Features 23: icon, title, close and minimise buttons.
  EXPECT_EQ(objects().main_host.caption_buttons().size(), 2u);
  shot("client_main_window");
}

TEST_F(MainWindowStart, CleansUpAfterARestart) {
  services::write_file(directory_.string() + "/Quenbo资源社区1.6", "old program");
  services::write_file(directory_.string() + "/tembra.txt", "Quenbo资源社区1.6");
  services::write_file(directory_.string() + "/keep.txt", "x");
  start();
  EXPECT_EQ(main_window_->state().restart_leftover, "Quenbo资源社区1.6");
  EXPECT_FALSE(services::file_exists(directory_.string() + "/Quenbo资源社区1.6"));
  EXPECT_FALSE(services::file_exists(directory_.string() + "/tembra.txt"));
  EXPECT_TRUE(services::file_exists(directory_.string() + "/keep.txt"));
}

TEST_F(MainWindowStart, WithoutARestartMarkerNothingIsDeleted) {
  services::write_file(directory_.string() + "/keep.txt", "x");
  start();
  EXPECT_EQ(main_window_->state().restart_leftover, "");
  EXPECT_TRUE(services::file_exists(directory_.string() + "/keep.txt"));
  EXPECT_EQ(main_window_->startup_result(), client::StartupResult::running);
}

TEST_F(MainWindowStart, AnotherPublishedVersionHandsOverToTheUpdateWindow) {
  // A version that differs from the program's, with a two-line change note, makes start-up offer
  // the update.
  ASSERT_TRUE(db_.run("UPDATE Quenbo盒子设置 SET 版本='1.8', 更新内容='第一行\r\n第二行' WHERE 语句='0';\n"));
  bool update_window_seen = false;
  // Closes the update window once it is up, as a user would.
  const std::uintptr_t closer =
      window::set_timer(0, 0, 50, [&](window::handle, unsigned, std::uintptr_t, std::uint32_t) {
        const window::handle active = window::get_active();
        if (active != 0 && active != handle()) {
          update_window_seen = true;
          window::post(active, window::WM_CLOSE);
        }
      });
  start();
  // The timer is removed once start() has returned, so it cannot act on the windows of later
  // cases.
  window::kill_timer(0, closer);
  EXPECT_TRUE(update_window_seen);
  EXPECT_EQ(main_window_->startup_result(), client::StartupResult::update_offered);
  EXPECT_EQ(services::read_file("更新日志.txt"), std::string("第一行\r\n第二行"));
  // The end routine recorded a single exit with code 0 instead of ending the test process.
  EXPECT_EQ(exit_codes_, std::vector<int>{0});
  EXPECT_FALSE(main_window_->form().is_visible());
}

// Without a readable settings row the window stays and no update is offered. When the server
// answered, the first category is listed and the message says that the settings could not be
// read; when it did not, nothing is listed and the message says so.
TEST_F(MainWindowStart, AnUnreadableSettingsRowKeepsTheWindowAndSaysWhatIsTrue) {
  // This text must equal the message start-up shows when the server cannot be reached at all.
  const std::string unreachable = "无法连接到社区服务器，请检查网络后重试";
  const std::string unreadable(client::settings_unreadable_text);
  const int source_code_rows = std::stoi(count("编程源码"));
  // The cases run in order on the same database, so each change adds to the ones before: the
  // no-row case deletes from a table that has already lost its version column, and the no-server
  // case comes last because the port it sets stays for the rest of the loop.
  struct Case {
    const char* name;
    const char* sql;
    bool reachable;
  } cases[] = {{"no version column", "ALTER TABLE Quenbo盒子设置 DROP COLUMN 版本;\n", true},
               {"no row", "DELETE FROM Quenbo盒子设置;\n", true},
               {"no table", "DROP TABLE Quenbo盒子设置;\n", true},
               {"no server", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The no-server case has no SQL to run.
    if (*c.sql) {
      ASSERT_TRUE(db_.run(c.sql));
    }
    // A port that nothing listens on turns the server into one that refuses connections.
    if (!c.reachable) options_.database.port = static_cast<unsigned>(test_support::HttpTestServer::closed_port());
    messages_.clear();
    // The previous case's window is destroyed before a new one starts, so only one main window
    // exists at a time.
    main_window_.reset();
    start();
    EXPECT_EQ(main_window_->startup_result(),
              c.reachable ? client::StartupResult::settings_unreadable : client::StartupResult::server_unreachable);
    EXPECT_EQ(messages_, std::vector<std::string>{c.reachable ? unreadable : unreachable});
    EXPECT_TRUE(main_window_->form().is_visible());
    EXPECT_EQ(list().row_count(), c.reachable ? source_code_rows : 0);
    EXPECT_FALSE(services::file_exists("更新日志.txt"));
    EXPECT_TRUE(exit_codes_.empty());
  }
}

// Started while the server was down: the first category click that reaches it lists the
// category and finishes start-up (the announcement; the version check).
TEST_F(MainWindowStart, AStartWithoutTheServerFinishesOnceAClickReachesIt) {
  // The working address is kept so the case can hand it to the community object once the first
  // start has failed.
  const community::DatabaseAddress reachable = options_.database;
  options_.database.port = static_cast<unsigned>(test_support::HttpTestServer::closed_port());
  start();
  ASSERT_EQ(main_window_->startup_result(), client::StartupResult::server_unreachable);
  EXPECT_EQ(objects().main_labels[announcement].text(), "公告：");

  // The server is up now.
  static_cast<community::DirectCommunity&>(*main_window_->state().community).set_address(reachable);
  ::usleep(1'100'000);  // past the pause between attempts
  click_button(client::button_index::featured);
  EXPECT_EQ(list().row_count(), std::stoi(count("精品资源")));
  EXPECT_EQ(objects().main_labels[announcement].text(),
            "公告：" + db_.value("SELECT 公告 FROM Quenbo盒子设置 WHERE 语句='0'"));
  EXPECT_EQ(main_window_->startup_result(), client::StartupResult::running);
  // Only the start-up failure was reported; the successful click adds no message.
  EXPECT_EQ(messages_, std::vector<std::string>{"无法连接到社区服务器，请检查网络后重试"});
}

TEST_F(MainWindowStart, AClickWhileTheServerHangsKeepsTheWindowPaintingUntilItTellsSo) {
  // Connections go through the relay so the case can later stop the server's replies while the
  // connection stays open.
  test_support::SilentRelay relay(db_.server().host, db_.server().port);
  ASSERT_TRUE(relay.listening());
  options_.database.host = "127.0.0.1";
  options_.database.port = relay.port();
  start();
  ASSERT_EQ(main_window_->startup_result(), client::StartupResult::running);
  // From here on the relay passes nothing back, so the next statement waits until the program's
  // time limit ends it.
  relay.silence();

  // Counted while the click's handler waits for the server: the frames of the main window,
  // the ticker's positions and whether the busy cursor showed.
  dui::Ex_Label& ticker = objects().main_labels[announcement];
  int frames = 0;
  std::set<int> ticker_positions;
  bool busy_cursor = false;
  // Each frame of the main window shown during the wait is counted; frames after the error message
  // appears are left out, so only the waiting time counts.
  platform::testing::watch_presentations([&](window::handle shown) {
    if (shown != handle() || !messages_.empty()) return;
    ++frames;
    ticker_positions.insert(ticker.left());
    busy_cursor = busy_cursor || platform::testing::busy_cursor_shown();
  });
  click_button(client::button_index::source_code);
  platform::testing::watch_presentations({});

  // The message is the one server_failure_text gives for that error code, and it is the only one.
  EXPECT_EQ(messages_, std::vector<std::string>{community::server_failure_text(2013)});
  // At least 20 frames and 20 different ticker positions show that painting and the ticker went on
  // while the handler waited.
  EXPECT_GE(frames, 20);
  EXPECT_GE(ticker_positions.size(), 20u);
  EXPECT_TRUE(busy_cursor);
  EXPECT_FALSE(platform::testing::busy_cursor_shown());
}

TEST_F(MainWindowStart, AShortAnnouncementTicksOnePixelEvery20Milliseconds) {
  ASSERT_TRUE(db_.run("UPDATE Quenbo盒子设置 SET 公告='欢迎光临' WHERE 语句='0';\n"));
  // With the manual clock, time moves only through advance_clock, so the ticker's position can be
  // worked out exactly.
  platform::testing::use_manual_clock(true);
  start();
  dui::Ex_Label& ticker = objects().main_labels[announcement];
  // Created at 5; the opening effect's time has already moved it by the clock.
  const int first = ticker.left();
  // The label starts at 5 and the opening effect has already moved it, so the first position lies
  // between 1 and 5.
  ASSERT_LE(first, 5);
  ASSERT_GT(first, 0);
  // One tick per pixel: starting at 3, for example, 514 ticks of 20 ms bring the label to 3 - 514
  // = -511.
  for (int tick = 1; tick <= first + 511; ++tick) platform::testing::advance_clock(20);
  EXPECT_EQ(ticker.left(), -511);
  platform::testing::advance_clock(20);
  // One tick past -511 the label comes back in at 512 and then moves left again.
  EXPECT_EQ(ticker.left(), 512);
  platform::testing::advance_clock(20);
  EXPECT_EQ(ticker.left(), 511);
}

// However late the timer fires, the announcement moves one pixel per 20 ms that have passed.
TEST_F(MainWindowStart, TheTickerKeepsToTheClockWhenItsTimerFiresLate) {
  platform::testing::use_manual_clock(true);
  start();
  dui::Ex_Label& ticker = objects().main_labels[announcement];
  const int start_left = ticker.left();
  // Gaps between two runs of the loop: on time, late, very late, early.
  for (unsigned gap : {20u, 55u, 5u, 90u, 30u, 1u, 199u, 20u, 80u, 100u, 160u, 40u, 200u}) {
    window::sleep(gap);
    window::pump();
  }
  EXPECT_EQ(start_left - ticker.left(), 1000 / 20);
}

TEST_F(MainWindowStart, ALongAnnouncementScrollsThroughWhole) {
  std::string text;
  // Sixty copies of a four-character text make a label wider than four times 512 pixels.
  for (int i = 0; i < 60; ++i) text += "公告内容";
  ASSERT_TRUE(db_.run("UPDATE Quenbo盒子设置 SET 公告='" + text + "' WHERE 语句='0';\n"));
  platform::testing::use_manual_clock(true);
  start();
  dui::Ex_Label& ticker = objects().main_labels[announcement];
  const int width = ticker.width();
  EXPECT_GT(width, 512 * 4);
  // Each tick moves the label one pixel, so the loop stops with the whole width scrolled past and
  // its right edge at 1; the next tick brings it back to 512.
  for (int left = ticker.left(); left > 1 - width; --left) platform::testing::advance_clock(20);
  EXPECT_EQ(ticker.left(), 1 - width);
  platform::testing::advance_clock(20);
  EXPECT_EQ(ticker.left(), 512);
}

TEST_F(MainWindowStart, CategoryButtonsLoadTheirTablesAndLeaveTheMemberScreen) {
  start();
  shot("client_main_before_click");
  // The member screen is shown first, so the category click has to hide it again, which the later
  // checks confirm.
  client::show_member_screen(client::browser_screens(objects()));
  click_button(client::button_index::software_tools);
  EXPECT_EQ(list().row_count(), std::stoi(count("软件辅助")));
  // The list has the focus: a wheel notch over it scrolls without clicking a row first.
  EXPECT_TRUE(list().has_focus());
  // A wheel delta of -120 is one notch downwards; a negative v_offset shows the list scrolled
  // without being clicked first.
  platform::testing::mouse_wheel(handle(), {list().left() + 40, list().top() + 60}, -120);
  pump();
  EXPECT_LT(list().v_offset(), 0);
  EXPECT_EQ(list().get_cell_text(1, 2), db_.value("SELECT 标题 FROM 软件辅助 ORDER BY 更新时间 DESC LIMIT 1"));
  EXPECT_EQ(list().visible(), 1);
  EXPECT_EQ(objects().main_buttons[client::button_index::transfer].visible(), 0);
  EXPECT_EQ(objects().main_labels[client::label_index::coins].visible(), 0);
  shot("client_main_software_tools");
  click_button(client::button_index::offers);
  EXPECT_EQ(list().get_cell_text(1, 2), db_.value("SELECT 标题 FROM 活动线报 ORDER BY 更新时间 DESC LIMIT 1"));
  click_button(client::button_index::featured);
  EXPECT_EQ(list().row_count(), std::stoi(count("精品资源")));

  // A logged-in member's click on 个人中心 shows the member panel with the account's row.
  main_window_->state().session = {"xiaoyu", 1};
  click_button(client::button_index::member);
  EXPECT_EQ(list().visible(), 0);
  EXPECT_EQ(objects().main_buttons[client::button_index::transfer].visible(), 1);
  EXPECT_EQ(objects().main_labels[client::label_index::coins].text(),
            "Quenbo币：" + db_.value("SELECT Quenbo币 FROM Quenbo登录验证 WHERE 账号='xiaoyu'"));
}

TEST_F(MainWindowStart, DoubleClickingARowOffersTheMenuAndItsCommandsWork) {
  start();
  const int half_row = list().row_height() / 2;
  // The point is 60 pixels into the list, and half a row plus the header height below y 150, so
  // that it falls inside a row.
  const int x = 15 + 60, y = 150 + half_row + list().header_rect().height + 2;
  platform::testing::mouse_move(handle(), {x, y});
  pump();
  shot("client_main_hover");
  // The menu is intercepted, so the queued choice is what it returns when the double click shows
  // it.
  platform::forms::testing::queue_menu_choice(client::menu_item::copy_address);
  platform::testing::click(handle(), {x, y});
  pump();
  const int row = list().selected_row();
  ASSERT_GT(row, 0);
  shot("client_main_selected");
  platform::testing::mouse_double_click(handle(), {x, y});
  // The double click is followed by a release, as it would be from a real mouse.
  platform::testing::mouse_up(handle(), {x, y});
  pump();
  const auto menus = platform::forms::testing::menus_shown();
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].name, "操作");
  EXPECT_EQ(menus[0].captions, (std::vector<std::string>{"打开", "复制地址"}));
  // The copied text is the selected row's cell 5, its address.
  EXPECT_EQ(services::testing::clipboard_writes(), std::vector<std::string>{list().get_cell_text(row, 5)});
  EXPECT_EQ(messages_, std::vector<std::string>{"复制地址成功"});

  // "打开" on a resource of the official account opens it for nothing.
  const int official = list().find_text("quenbo", 1, 1, 1);
  ASSERT_GT(official, 0);
  list().selected_row(official);
  // No choice is queued, so the intercepted menu is dismissed and neither the clipboard nor the
  // opened addresses change.
  main_window_->form().popup_menu("操作");  // dismissed: nothing happens
  platform::forms::testing::queue_menu_choice(client::menu_item::open);
  main_window_->form().popup_menu("操作");
  EXPECT_EQ(services::testing::opened_addresses(), std::vector<std::string>{list().get_cell_text(official, 5)});
}

}  // namespace
