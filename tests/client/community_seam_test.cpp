// The client and the dialogs on a community of the test's own, without any database: what they
// show is what the community answers.
#include "client/category_loader.h"
#include "client/main_messages.h"
#include "client/program_state.h"
#include "client/resource_actions.h"
#include "community/community.h"
#include "dialogs/transfer_window.h"
#include "dui/controls/label.h"
#include "dui/core/frame_window.h"
#include "dui/core/framework.h"
#include "dui/core/host_window.h"
#include "platform/forms.h"
#include "platform/services.h"
#include "platform/testing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace forms = platform::forms;
using community::sql::Category;

// Answers what the test set and records the requests it was given.
class StubCommunity : public community::Community {
 public:
  void open() override {}
  // Returns the site id it was given, unchanged.
  std::string count_visit(std::string_view site_id) override { return std::string(site_id); }
  community::SettingsOutcome read_settings(community::SettingsRow&) override {
    // Settings are never available from this stub.
    return community::SettingsOutcome::unreachable;
  }
  void set_late_start(std::function<void()>) override {}
  void reach() override {}

  community::CategoryListing list_category(Category category) override {
    listed.push_back(category);
    // A non-empty failure text turns every listing into a refusal carrying that text, still after
    // the category is recorded.
    if (!failure.empty()) return {.failure = failure};
    return {.listed = true,
            .count = static_cast<std::int64_t>(rows.size()),
            .read_next = [this, next = std::size_t{0}](community::ResourceCells& cells) mutable {
              cells = rows.at(next++);
            }};
  }
  community::OpeningResult pay_for_opening(std::string_view reader, std::string_view publisher,
                                           std::string& reader_balance) override {
    // Recorded as "open reader publisher", for example "open alice1 bob001".
    requests.push_back("open " + std::string(reader) + " " + std::string(publisher));
    // The balance always comes back as "0", whatever outcome the test set.
    reader_balance = "0";
    return opening;
  }
  community::MemberTextsRead read_member_texts(std::string_view, community::MemberTexts&) override {
    // Member texts always fail, with a fixed text.
    return {.failure = "读取失败（测试）"};
  }
  community::LogInResult log_in(std::string_view, std::string_view) override { return {}; }
  community::RegistrationResult register_account(std::string_view, std::string_view) override { return {}; }
  community::TransferResult transfer(std::string_view account, std::string_view recipient,
                                     std::string_view amount_text) override {
    requests.push_back("transfer " + std::string(account) + " " + std::string(recipient) + " " +
                       std::string(amount_text));
    return transferred;
  }
  community::SubmissionResult submit(std::string_view, const community::Proposal&) override { return {}; }

  // failure, rows, opening and transferred are read at call time, so a test may change them
  // between calls, as the list test does with failure.
  std::string failure;
  std::vector<community::ResourceCells> rows;
  community::OpeningResult opening;
  community::TransferResult transferred;
  std::vector<Category> listed;
  std::vector<std::string> requests;
};

class CommunitySeam : public ::testing::Test {
 protected:
  void SetUp() override {
    dui::init_framework();
    platform::testing::reset_input_and_loop();
    dui::FrameWindowOptions options;
    options.width = 503;
    options.height = 441;
    window_ = dui::create_frame_window(0, "test", options);
    ASSERT_NE(window_, 0u);
    dui::HostOptions host_options;
    host_options.features = 0;
    ASSERT_TRUE(host_.create(window_, host_options));
    ASSERT_NE(list_.create(window_, 15, 150, 465, 255), nullptr);
    // Five plain columns suffice here: the tests read cells by index and never rely on the titles.
    for (int c = 0; c < 5; ++c) list_.insert_column(std::nullopt, "c", 90, 0);
    screens_.resource_list = &list_;
    client::testing::set_main_message_routine([this](std::string_view text) { main_messages_.emplace_back(text); });
    // Message boxes are recorded instead of shown, so boxes() can read their texts back.
    forms::testing::intercept_message_boxes(true);
    forms::testing::clear_recorded();
    // Desktop openings are captured, so opening a resource records its address instead of
    // launching it.
    platform::services::testing::capture_desktop(true);
    platform::services::testing::clear_captured();
  }
  void TearDown() override {
    client::testing::set_main_message_routine({});
    forms::testing::intercept_message_boxes(false);
    platform::services::testing::capture_desktop(false);
    platform::window::destroy(window_);
  }
  static std::vector<std::string> boxes() {
    std::vector<std::string> texts;
    for (const auto& box : forms::testing::message_boxes()) texts.push_back(box.text);
    return texts;
  }

  StubCommunity community_;
  dui::WindowHandle window_ = 0;
  dui::Ex_Window host_;
  dui::Ex_ListView list_;
  client::BrowserScreens screens_;
  std::vector<std::string> main_messages_;
};

TEST_F(CommunitySeam, TheListShowsTheCommunitysRowsAndItsFailureText) {
  community_.rows = {{"alice1", "标题一", "2024-01-02", "说明", "http://a.example/1"},
                     {"bob001", "标题二", "2024-01-01", "", "http://a.example/2"}};
  client::CategoryLoader loader;
  EXPECT_EQ(loader.load(Category::offers, community_, screens_), 2);
  ASSERT_EQ(list_.row_count(), 2);
  // List column c holds the stub's row field c-1, so row 2 must equal the second stored row.
  for (int column = 1; column <= 5; ++column) EXPECT_EQ(list_.get_cell_text(2, column), community_.rows[1][column - 1]);
  EXPECT_TRUE(main_messages_.empty());

  community_.failure = "列表读取失败（测试）";
  EXPECT_EQ(loader.load(Category::featured, community_, screens_), 0);
  EXPECT_EQ(list_.row_count(), 0);
  // A refusal empties the list and sends the community's failure text to the main window's
  // messages, once.
  EXPECT_EQ(main_messages_, std::vector<std::string>{community_.failure});
  // Each load asks the community once, in order, including the one that failed.
  EXPECT_EQ(community_.listed, (std::vector<Category>{Category::offers, Category::featured}));
}

TEST_F(CommunitySeam, AnOpeningTheCommunityRefusesOpensNothingAndSaysItsText) {
  client::ProgramState state;
  // open_resource goes through state.community, a stub of its own rather than the fixture's
  // community_; the cast is valid because the object was just made a StubCommunity.
  state.community = std::make_unique<StubCommunity>();
  auto& stub = static_cast<StubCommunity&>(*state.community);
  stub.opening = {community::OpeningOutcome::no_coin, "余额不足（测试）"};
  // The reader in the request comes from the session's current account and the publisher from the
  // selected row's first cell.
  state.session.current_account = "alice1";
  const int row = list_.insert_row(std::nullopt, "bob001");
  list_.set_cell_text(row, 5, "http://a.example/1");
  list_.selected_row(row);
  client::open_resource(state, list_);
  EXPECT_EQ(stub.requests, std::vector<std::string>{"open alice1 bob001"});
  EXPECT_EQ(main_messages_, std::vector<std::string>{"余额不足（测试）"});
  // A refused opening must not hand the address to the desktop.
  EXPECT_TRUE(platform::services::testing::opened_addresses().empty());
  // The balance the stub writes still reaches the program state even when the opening is refused.
  EXPECT_EQ(state.reader_balance, "0");
}

TEST_F(CommunitySeam, TheTransferWindowSaysWhatTheCommunityAnswers) {
  // Each case pairs an answer with the boxes expected and the number of member panel refreshes:
  // only done refreshes the panel, and silent_failure shows no box.
  struct Case {
    community::TransferResult answer;
    std::vector<std::string> boxes;
    int panel_refreshes;
  } cases[] = {
      {{community::TransferOutcome::done, "转账成功（测试）"}, {"转账成功（测试）"}, 1},
      {{community::TransferOutcome::server_failure, "服务器不可用（测试）"}, {"服务器不可用（测试）"}, 0},
      {{community::TransferOutcome::silent_failure, ""}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.message);
    community_.transferred = c.answer;
    community_.requests.clear();
    forms::testing::clear_recorded();
    // A fresh logged-in session and a fresh window for each case, so no state carries over between
    // answers.
    community::AccountSession session{.current_account = "alice1", .logged_in = 1};
    int refreshes = 0;
    dialogs::TransferWindow window(
        {.community = &community_, .session = &session, .show_member_panel = [&] { ++refreshes; }});
    ASSERT_TRUE(window.load(false));
    window.form().set_text(dialogs::transfer_controls::recipient, "bob001");
    window.form().set_text(dialogs::transfer_controls::amount, "3");
    ASSERT_TRUE(window.form().click(dialogs::transfer_controls::confirm));
    // The request carries the session's account, then the recipient and amount as typed.
    EXPECT_EQ(community_.requests, std::vector<std::string>{"transfer alice1 bob001 3"});
    EXPECT_EQ(boxes(), c.boxes);
    EXPECT_EQ(refreshes, c.panel_refreshes);
  }
}

}  // namespace
