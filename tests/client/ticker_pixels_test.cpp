// The announcement's speed as the screen shows it: the ticker's strip is read back from the
// desktop every 100 ms of the real clock for 2 s, and the shift between two readings is found
// from the pixels alone (the offset at which the two strips match best). The screen moves the
// text exactly as far as the label moved (whose steps keep to the clock, one pixel per 20 ms:
// see the main window's ticker tests), so it shows 50 pixels a second, not a multiple.
#include "client/main_messages.h"
#include "client/main_window.h"
#include "dui/controls/caption_button.h"
#include "dui/core/framework.h"
#include "main_window_fixture.h"
#include "platform/services.h"
#include "platform/testing.h"
#include "screen_strip.h"
#include "support/scratch_directory.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

namespace window = platform::window;

constexpr test_support::StripRows kStrip{408, 25};  // the announcement label's rows in the main window

struct Strip {
  std::uint32_t at = 0;  // tick_count of the reading
  int label_left = 0;    // where the label was at the reading
  window::pixel_image pixels;
};

class TickerPixels : public test_support::MainWindowFixture {
 protected:
  TickerPixels() : MainWindowFixture("ticker_pixels_test") {}
  void SetUp() override {
    MainWindowFixture::SetUp();
    test_support::HttpReply page;
    page.body = "[127.0.0.1]";
    page_.serve("/ip", page);
    options_.show_effect_ms = 60;
  }
};


TEST_F(TickerPixels, TheAnnouncementMovesFiftyPixelsASecondOnTheScreen) {
  main_window_ = std::make_unique<client::MainWindow>(options_);
  ASSERT_TRUE(main_window_->load());
  const window::handle main = main_window_->form().handle();
  dui::Ex_Label& ticker = main_window_->objects().main_labels[client::label_index::announcement];
  window::sleep(300);  // past the opening effect
  window::pump();

  std::vector<Strip> readings;
  const std::uint32_t start = window::tick_count();
  const std::uintptr_t reader =
      window::set_timer(0, 0, 100, [&](window::handle, unsigned, std::uintptr_t, std::uint32_t) {
        readings.push_back({window::tick_count(), ticker.left(), platform::testing::screen_pixels(main)});
      });
  while (window::tick_count() - start < 2100) {
    window::pump();
    window::sleep(2);
  }
  window::kill_timer(0, reader);
  ASSERT_GE(readings.size(), 10u);
  ASSERT_GE(readings.front().pixels.height, kStrip.top + kStrip.height);

  int moved = 0;
  for (std::size_t i = 1; i < readings.size(); ++i) {
    moved += test_support::leftward_shift(readings[i - 1].pixels, readings[i].pixels, kStrip, 40);
  }
  const int label_moved = readings.front().label_left - readings.back().label_left;
  const double seconds = (readings.back().at - readings.front().at) / 1000.0;
  const double speed = moved / seconds;
  std::printf("ticker on the screen: %d px in %.3f s = %.1f px/s (the label: %d px)\n", moved, seconds, speed,
              label_moved);
  ASSERT_GT(label_moved, 0);
  EXPECT_NEAR(moved, label_moved, 2);
  // A busy machine may hold steps back (the figure is the benchmark's); it never runs ahead.
  EXPECT_LT(speed, 52.5);
}

}  // namespace
