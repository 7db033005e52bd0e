// Ex_Picture: draw modes, animated frames on the host's timer, zero delays, image changes.
#include "dui/controls/picture.h"

#include "controls_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using dui_test::ControlsFixture;
namespace gfx = platform::gfx;

// Each of these is one frame of the test GIF, so the shown colour identifies the current frame.
constexpr gfx::Argb red = 0xFFFF0000;
constexpr gfx::Argb green = 0xFF00FF00;
constexpr gfx::Argb blue = 0xFF0000FF;

class PictureTest : public ControlsFixture {
 protected:
  // ORs in full alpha, so the comparison depends only on the colour channels at (5, 5).
  gfx::Argb shown(dui::Ex_Picture& picture) { return picture.bitmap()->pixel(5, 5) | 0xFF000000u; }
};

TEST_F(PictureTest, AnimatedGifShowsEachFrameForTheDelayOfTheFrameThatFollows) {
  make_host();
  dui::Ex_Picture picture;
  dui::PictureOptions options;
  options.playing = 1;
  // The delays are in hundredths of a second: 10, 20 and 30 are shown for 100, 200 and 300 ms.
  ASSERT_NE(picture.create(window, 10, 10, 20, 20, dui_test::three_frame_gif(10, 20, 30), options), nullptr);
  ASSERT_EQ(picture.frame_total(), 3);
  EXPECT_EQ(picture.delays(), (std::vector<int>{10, 20, 30}));
  struct Step {
    unsigned wait_ms;
    gfx::Argb before, after;
  };
  EXPECT_EQ(shown(picture), red);
  // Red is shown for 200 ms, the delay of frame 2; green for 300 ms, that of frame 3; blue for 100
  // ms, wrapping round to frame 1's delay.
  for (Step s : {Step{200, red, green}, Step{300, green, blue}, Step{100, blue, red}, Step{200, red, green}}) {
    // Waiting one millisecond short and then one more pins each switch to the exact millisecond.
    advance(s.wait_ms - 1);
    EXPECT_EQ(shown(picture), s.before);
    advance(1);
    EXPECT_EQ(shown(picture), s.after);
  }
  // Stopped, the next tick ends the timer and the picture keeps its frame.
  picture.playing(0);
  const gfx::Argb still = shown(picture);
  advance(1000);
  EXPECT_EQ(shown(picture), still);
}

// Stopped (playing 0), an animation shows its first frame at once and the next tick ends its
// timer. Disabled, it keeps the frame it showed while the ticks go on counting frames without
// drawing. Either way nothing is drawn until it is undone, and then it animates again.
TEST_F(PictureTest, StoppedOrDisabledAnimationsDrawNoFrames) {
  struct Case {
    bool disable;
    gfx::Argb held;
    bool frames_counted;
  };
  // Stopped drops back to red and counts no frames. Disabled holds the green it was showing while
  // the frame index keeps advancing.
  for (const Case c : {Case{false, red, false}, Case{true, green, true}}) {
    SCOPED_TRACE(c.disable ? "disabled" : "stopped");
    make_host();
    dui::Ex_Picture picture;
    dui::PictureOptions options;
    options.playing = 1;
    ASSERT_NE(picture.create(window, 10, 10, 20, 20, dui_test::three_frame_gif(10, 20, 30), options), nullptr);
    // Waits in 10 ms steps, at most 300 ms, until the second frame is up; the cases then differ
    // from that known frame.
    for (int waited = 0; waited < 300 && shown(picture) != green; waited += 10) advance(10);
    ASSERT_EQ(shown(picture), green);
    if (c.disable) {
      picture.disabled(1);
    } else {
      picture.playing(0);
    }
    pump();
    EXPECT_EQ(shown(picture), c.held);
    const int frame = picture.current_frame();
    const int presents = platform::testing::present_count(window);
    advance(1000);
    EXPECT_EQ(shown(picture), c.held);
    EXPECT_EQ(picture.current_frame() > frame, c.frames_counted);
    // An unchanged present count shows that the 1000 ms of ticks drew nothing.
    EXPECT_EQ(platform::testing::present_count(window), presents);

    if (c.disable) {
      picture.disabled(0);
    } else {
      picture.playing(1);
    }
    std::set<gfx::Argb> colours;
    for (int step = 0; step < 8; ++step) {
      advance(100);
      colours.insert(shown(picture));
    }
    // Over 800 ms of restarted playback at least two different frames must be seen.
    EXPECT_GE(colours.size(), 2u);
    picture.destroy();
    // Each case tears down its picture, host and window and clears `window`, so the next case's
    // make_host starts fresh.
    host.reset();
    platform::window::destroy(window);
    window = 0;
  }
}

TEST_F(PictureTest, ZeroDelaysBecomeTenthsOfASecondWhenFixed) {
  make_host();
  dui::Ex_Picture picture;
  dui::PictureOptions options;
  options.playing = 1;
  options.fix_zero_delays = 1;
  picture.create(window, 0, 0, 20, 20, dui_test::three_frame_gif(0, 0, 0), options);
  // Zero delays are fixed to 10, i.e. 100 ms per frame: green at 100 ms and blue at 200 ms.
  EXPECT_EQ(picture.delays(), (std::vector<int>{10, 10, 10}));
  advance(100);
  EXPECT_EQ(shown(picture), green);
  advance(100);
  EXPECT_EQ(shown(picture), blue);
}

TEST_F(PictureTest, StillPictureRunsNoTimer) {
  make_host();
  dui::Ex_Picture picture;
  dui::PictureOptions options;
  options.playing = 1;
  picture.create(window, 0, 0, 20, 20, dui_test::solid_png(4, 4, red), options);
  EXPECT_EQ(picture.frame_total(), 1);
  // A single frame still reports one delay of 10, but no timer runs, so 2 s pass with no presents.
  EXPECT_EQ(picture.delays(), std::vector<int>{10});
  const int frames_before = platform::testing::present_count(window);
  advance(2000);
  EXPECT_EQ(platform::testing::present_count(window), frames_before);
  EXPECT_EQ(shown(picture), red);
}

TEST_F(PictureTest, DrawModesPlaceTheImage) {
  make_host();
  // A 4 x 4 red square in a 20 x 20 picture: is (1, 1), (10, 10) and (18, 18) painted?
  struct Case {
    int mode;
    dui::GridRect grid;
    bool top_left, centre, bottom_right;
  };
  // For the 4 x 4 image in a 20 x 20 picture: natural covers only (1, 1); stretched and a
  // non-empty nine-grid cover all three points; centred covers about 8 to 11, which holds (10,
  // 10). Mode 9 paints nothing.
  const Case cases[] = {
      {dui::draw_mode::natural, {}, true, false, false},
      {dui::draw_mode::stretched, {}, true, true, true},
      {dui::draw_mode::centred, {}, false, true, false},
      {dui::draw_mode::nine_grid, {}, true, false, false},  // empty grid: natural size
      {dui::draw_mode::nine_grid, {1, 1, 3, 3}, true, true, true},
      {9, {}, false, false, false},
  };
  for (const Case& c : cases) {
    dui::Ex_Picture picture;
    dui::PictureOptions options;
    options.draw_mode = c.mode;
    options.grid_rect = c.grid;
    picture.create(window, 0, 0, 20, 20, dui_test::solid_png(4, 4, red), options);
    auto painted = [&](int x, int y) { return gfx::alpha_of(picture.bitmap()->pixel(x, y)) > 0; };
    EXPECT_EQ(painted(1, 1), c.top_left) << "mode " << c.mode;
    EXPECT_EQ(painted(10, 10), c.centre) << "mode " << c.mode;
    EXPECT_EQ(painted(18, 18), c.bottom_right) << "mode " << c.mode;
  }
}

TEST_F(PictureTest, ImageChangeWithEffectHoldsFramesUntilTheTransitionEnds) {
  make_host();
  dui::Ex_Picture picture;
  dui::PictureOptions options;
  options.playing = 1;
  picture.create(window, 0, 0, 20, 20, dui_test::solid_png(4, 4, red), options);
  // The test expects the cross-fade to end after 5 * 60 ms; until then the new GIF's frames are
  // held.
  picture.image(dui_test::three_frame_gif(10, 10, 10), dui::transition::cross_fade, 5, 60);
  EXPECT_EQ(picture.image_transition(), dui::transition::cross_fade);
  EXPECT_TRUE(picture.transition_running());
  EXPECT_EQ(shown(picture), red);  // the new image's first frame
  advance(5 * 60);
  // -1 reports that no transition is pending any more.
  EXPECT_EQ(picture.image_transition(), -1);
  EXPECT_FALSE(picture.transition_running());
  advance(100);
  EXPECT_NE(shown(picture), red);  // frames move on again
}

TEST_F(PictureTest, IconPictureIsAStillImage) {
  make_host();
  gfx::Bitmap square(16, 16);
  square.fill(green);
  const gfx::PixelView pixels = square.pixels();
  // The icon is built from the green bitmap's pixel rows and stride; the test destroys it at its
  // end, after the picture has taken its image.
  const platform::window::icon icon = platform::window::create_icon({pixels.pixels, 16, 16, pixels.bytes_per_line});
  ASSERT_NE(icon, 0u);
  dui::Ex_Picture picture;
  ASSERT_NE(picture.create_from_icon(window, 0, 0, 20, 20, icon), nullptr);
  EXPECT_EQ(picture.frame_total(), 1);
  EXPECT_EQ(picture.delays(), std::vector<int>{10});
  // An icon-made picture keeps no image bytes, so its image() is empty.
  EXPECT_EQ(picture.image(), "");
  EXPECT_EQ(shown(picture), green);
  platform::window::destroy_icon(icon);
}

TEST_F(PictureTest, UndecodableBytesShowNothing) {
  make_host();
  dui::Ex_Picture picture;
  ASSERT_NE(picture.create(window, 0, 0, 20, 20, "not a picture"), nullptr);
  EXPECT_EQ(picture.frame_total(), 0);
  EXPECT_EQ(picture.current_frame(), 0);
  // Bytes that do not decode are still kept and returned as given, with no frames.
  EXPECT_EQ(picture.image(), "not a picture");
  picture.playing(1);
  advance(500);
  // Even when set playing, the undecoded picture leaves the pixel fully transparent.
  EXPECT_EQ(gfx::alpha_of(picture.bitmap()->pixel(5, 5)), 0);
}

}  // namespace
