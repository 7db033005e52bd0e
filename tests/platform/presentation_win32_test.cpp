// The Win32 presentation of a window's pixels, read back from the screen: a layered window
// presented with a dirty rectangle shows the buffer's new pixels there and keeps its other
// pixels, whatever the buffer holds outside the rectangle.
#include "platform/application.h"
#include "platform/window.h"

#include <gtest/gtest.h>

// After the platform headers: windows.h defines their message and style names as macros.
#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace window = platform::window;

namespace {

class Win32Presentation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    int argc = 0;
    platform::application::init(argc, nullptr);
    window::class_info info;
    info.name = "Win32PresentationClass";
    ASSERT_TRUE(window::register_class(info));
  }
  // A layered pop-up of 40 x 30 at (left, top) on top of everything, shown once it has pixels.
  static window::handle layered_window(int left, int top) {
    window::create_params params;
    params.class_name = "Win32PresentationClass";
    params.style = WS_POPUP;
    params.ex_style = WS_EX_LAYERED | WS_EX_TOPMOST;
    params.x = left;
    params.y = top;
    params.width = width;
    params.height = height;
    return window::create(params);
  }
  static constexpr int width = 40, height = 30;
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(width * height);
  window::pixel_view view{pixels.data(), width, height, width * 4};
  void fill(std::uint32_t argb) { std::fill(pixels.begin(), pixels.end(), argb); }
  // Lets the window system handle what showing the window brought (exposure under Wine).
  static void settle() {
    for (int i = 0; i < 20; ++i) {
      window::pump();
      Sleep(10);
    }
  }
};

constexpr std::uint32_t red = 0xFFFF0000u, blue = 0xFF0000FFu, green = 0xFF00FF00u;

}  // namespace

TEST_F(Win32Presentation, DirtyRectanglesReplaceOnlyTheirPixels) {
  const int left = 40, top = 40;
  const window::handle h = layered_window(left, top);
  fill(red);
  ASSERT_TRUE(window::present_layered(h, view));
  window::show(h, SW_SHOWNOACTIVATE);
  settle();
  fill(blue);
  ASSERT_TRUE(window::present_layered(h, view, 255, window::rect{10, 5, 20, 15}));
  fill(green);
  ASSERT_TRUE(window::present_rect(h, view, window::rect{30, 20, 50, 40}));        // cut to the window
  ASSERT_TRUE(window::present_layered(h, view, 255, window::rect{-5, -5, 0, 0}));  // outside: nothing
  settle();
  HDC screen = GetDC(nullptr);
  const struct {
    int x, y;
    COLORREF colour;
  } expected[] = {
      {0, 0, RGB(255, 0, 0)},   {39, 0, RGB(255, 0, 0)},  {9, 5, RGB(255, 0, 0)},   {10, 5, RGB(0, 0, 255)},
      {19, 14, RGB(0, 0, 255)}, {20, 14, RGB(255, 0, 0)}, {19, 15, RGB(255, 0, 0)}, {30, 20, RGB(0, 255, 0)},
      {39, 29, RGB(0, 255, 0)}, {29, 29, RGB(255, 0, 0)},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(::testing::Message() << "at " << e.x << "," << e.y);
    EXPECT_EQ(GetPixel(screen, left + e.x, top + e.y), e.colour);
  }
  // Another global alpha: the whole buffer is taken, the dirty rectangle notwithstanding.
  fill(blue);
  ASSERT_TRUE(window::present_layered(h, view, 128, window::rect{0, 0, 1, 1}));
  settle();
  for (const auto& [x, y] : {std::pair{29, 29}, std::pair{0, 0}}) {
    SCOPED_TRACE(::testing::Message() << "at " << x << "," << y);
    const COLORREF seen = GetPixel(screen, left + x, top + y);  // over the black screen
    EXPECT_EQ(GetRValue(seen) + GetGValue(seen), 0);
    EXPECT_NEAR(GetBValue(seen), 128, 2);
  }
  ReleaseDC(nullptr, screen);
  window::destroy(h);
}
