// Ex_CaptionButton: the window messages a click posts, fades, and the host's caption parts.
#include "dui/controls/caption_button.h"

#include "controls_fixture.h"
#include "dui/controls/label.h"
#include "dui/controls/picture.h"

#include <gtest/gtest.h>

namespace {

using dui_test::ControlsFixture;
namespace pw = platform::window;

// Each test calls make_host and then record_commands, in that order, because the hook goes on the
// host that make_host creates; the hook and the assertions share the commands vector.
class CaptionButtonTest : public ControlsFixture {
 protected:
  // Records the close and system-command messages the window receives.
  void record_commands() {
    host->set_message_hook([this](pw::handle, unsigned message, dui::WParam wparam, dui::LParam) -> dui::LResult {
      // SC_ codes arrive as the wparam of WM_SYSCOMMAND, while a close is stored as the WM_CLOSE
      // message number itself, so one vector holds both kinds.
      if (message == pw::WM_SYSCOMMAND) commands.push_back(wparam);
      if (message == pw::WM_CLOSE) {
        commands.push_back(pw::WM_CLOSE);
        return 0;  // keep the window for the test
      }
      // Other messages get -1 rather than the 0 used for WM_CLOSE; the maximise test relies on
      // SC_MAXIMIZE still taking effect, since it checks is_maximized afterwards.
      return -1;
    });
  }
  void click(dui::Ex_CaptionButton& button) {
    // The click is fired straight at the button, and the pump delivers whatever it posted to the
    // window before the caller inspects commands.
    dui::fire_event(&button, dui::event::click, 0, 0);
    pump();
  }
  std::vector<dui::WParam> commands;
};

TEST_F(CaptionButtonTest, MaximiseButtonPostsMaximiseThenRestore) {
  make_host();
  record_commands();
  dui::Ex_CaptionButton button;
  ASSERT_NE(button.create(window, 300, 7, 28, 19, dui::caption_button::maximize), nullptr);
  click(button);
  // The first click found the window normal and maximised it; the second, made while maximised,
  // posts SC_RESTORE instead.
  ASSERT_TRUE(pw::is_maximized(window));
  click(button);
  EXPECT_EQ(commands, (std::vector<dui::WParam>{pw::SC_MAXIMIZE, pw::SC_RESTORE}));
  EXPECT_FALSE(pw::is_maximized(window));
}

TEST_F(CaptionButtonTest, ClicksPostByButtonType) {
  make_host();
  record_commands();
  struct Case {
    int type;
    bool minimised_first;
    std::vector<dui::WParam> expected;
  };
  const Case cases[] = {
      {dui::caption_button::close, false, {pw::WM_CLOSE}},
      {dui::caption_button::minimize, false, {pw::SC_MINIMIZE}},
      {dui::caption_button::minimize, true, {}},
      {32, false, {}},
  };
  for (const Case& c : cases) {
    // Each case sets the window state first, since a minimise click on an already minimised window
    // is expected to post nothing.
    pw::show(window, c.minimised_first ? pw::SW_MINIMIZE : pw::SW_RESTORE);
    pump();
    // Cleared after the pump, so only messages caused by this case's click are compared.
    commands.clear();
    dui::Ex_CaptionButton button;
    // The last case passes the raw type 32, for which no message is expected.
    button.create(window, 300, 7, 28, 19, c.type);
    click(button);
    EXPECT_EQ(commands, c.expected) << "type " << c.type;
  }
}

TEST_F(CaptionButtonTest, DisabledButtonPostsNothing) {
  make_host();
  record_commands();
  dui::Ex_CaptionButton button;
  button.create(window, 300, 7, 39, 19, dui::caption_button::close);
  button.disabled(1);
  click(button);
  EXPECT_TRUE(commands.empty());
}

TEST_F(CaptionButtonTest, HoverFadesInOverThreeFramesAndOutOverFour) {
  make_host();
  dui::Ex_CaptionButton button;
  button.create(window, 300, 7, 28, 19, dui::caption_button::minimize);
  dui::fire_event(&button, dui::event::mouse_enter, 0, 0);
  EXPECT_EQ(button.last_state(), 1);
  EXPECT_TRUE(button.transition_running());
  // Two 60 ms steps into the fade-in it is still running; the third ends it.
  advance(2 * 60);
  EXPECT_TRUE(button.transition_running());
  advance(60);
  EXPECT_FALSE(button.transition_running());
  dui::fire_event(&button, dui::event::mouse_leave, 0, 0);
  // Three steps into the fade-out it still runs, so leaving takes one step longer than entering.
  advance(3 * 60);
  EXPECT_TRUE(button.transition_running());
  advance(60);
  EXPECT_FALSE(button.transition_running());
  EXPECT_EQ(button.last_state(), 0);
  // Presses repaint at once.
  dui::fire_event(&button, dui::event::left_down, 0, 0);
  EXPECT_EQ(button.last_state(), 2);
  EXPECT_FALSE(button.transition_running());
}

TEST_F(CaptionButtonTest, HostCaptionShowsIconTitleAndButtons) {
  dui::install_caption_parts();
  dui::HostOptions options;
  options.features =
      dui::feature::icon | dui::feature::title | dui::feature::close_button | dui::feature::minimize_button;
  options.background_colour = 0x8C5E2F;
  make_host(600, 400, options);
  ASSERT_EQ(host->caption_buttons().size(), 2u);
  // The close button comes first: 555 plus its width of 39 ends at 594, six pixels short of the
  // 600-pixel window.
  EXPECT_EQ(host->caption_buttons()[0]->left(), 555);
  EXPECT_EQ(host->caption_buttons()[0]->width(), 39);
  // The minimise button sits to the left of close, starting 28 pixels before close's 555.
  EXPECT_EQ(host->caption_buttons()[1]->left(), 527);
  EXPECT_EQ(host->caption_buttons()[1]->top(), 7);
  auto* title = dynamic_cast<dui::Ex_Label*>(host->title_label());
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "host");
  EXPECT_EQ(title->left(), 28);
  pw::set_text(window, "新标题");
  // No pump is needed: the new window text reaches the title label during set_text.
  EXPECT_EQ(title->text(), "新标题");
  auto* icon = dynamic_cast<dui::Ex_Picture*>(host->icon_picture());
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->focusable(), 0);
  pump();
  EXPECT_FALSE(platform::testing::save_window_png(window, "host_caption").empty());
}

}  // namespace
