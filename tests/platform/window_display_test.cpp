// The window system: geometry, styles, the move and size loops, presentation, cursors, icons.
#include "window_test_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include <tuple>

namespace window_test {
namespace {

// ---- Geometry, styles, move and size loops --------------------------------------------------------

TEST_F(WindowTest, CaptionPressStartsTheMoveLoopAndBordersTheSizeLoop) {
  // The window sits at 100,100 with a 200x150 client area.
  handle w = make_window(100, 100, 200, 150);
  // Hit tests put the client rows above y 20 in the caption; the minimum track size is 120x90.
  handlers[w] = [w](unsigned m, pw::wparam, pw::lparam l) -> std::optional<pw::result> {
    if (m == pw::WM_NCHITTEST) {
      const pw::point p = pw::screen_to_client(w, {pw::x_of(l), pw::y_of(l)});
      return p.y < 20 ? pw::HTCAPTION : pw::HTCLIENT;
    }
    if (m == pw::WM_GETMINMAXINFO) {
      reinterpret_cast<pw::min_max_info*>(l)->min_track_size = {120, 90};
      return 0;
    }
    return std::nullopt;
  };
  // A press at client 10,10 is in the caption, so it starts the move loop.
  pt::mouse_down(w, {10, 10});
  pt::mouse_move(w, {40, 30});  // the window follows: +30, +20
  pt::mouse_up(w, {10, 10});    // the same screen point, now that the window moved
  EXPECT_EQ(pw::window_rect(w), (pw::rect{130, 120, 330, 270}));
  // The loop takes the mouse: the window gets no client mouse messages, only WM_MOVE.
  EXPECT_TRUE(messages_of(w, {pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP, pw::WM_MOUSEMOVE}).empty());
  EXPECT_FALSE(records_of(w, pw::WM_MOVE).empty());

  // Sizing from the left border down to the minimum width the window allows.
  pt::mouse_down(w, {100, 100});  // client press: no loop
  pt::mouse_up(w, {100, 100});
  // SC_SIZE + WMSZ_LEFT starts a size loop on the left edge. Dragging it 90 to the right would
  // leave 200 - 90 = 110, below the minimum 120, so the width stops at 120 and the left edge at
  // 330 - 120 = 210.
  pw::send(w, pw::WM_SYSCOMMAND, pw::SC_SIZE + pw::WMSZ_LEFT);
  pt::mouse_move(w, {190, 100});
  pt::mouse_up(w, {190, 100});
  EXPECT_EQ(pw::window_rect(w), (pw::rect{210, 120, 330, 270}));
  const auto sizes = records_of(w, pw::WM_SIZE);
  ASSERT_FALSE(sizes.empty());
  // The WM_SIZE lparam carries the new client size, 120 by 150.
  EXPECT_EQ(pw::x_of(sizes.back().l), 120);
  EXPECT_EQ(pw::y_of(sizes.back().l), 150);
}

TEST_F(WindowTest, MaximizeFollowsMinMaxInfoAndRestoreGoesBack) {
  // The work area is fixed so the maximised rectangle can be computed.
  pt::set_work_area(pw::rect{0, 0, 1920, 1040});
  EXPECT_EQ(pw::work_area(), (pw::rect{0, 0, 1920, 1040}));
  handle w = make_window(100, 100, 200, 150);
  handlers[w] = [](unsigned m, pw::wparam, pw::lparam l) -> std::optional<pw::result> {
    if (m != pw::WM_GETMINMAXINFO) return std::nullopt;
    auto* info = reinterpret_cast<pw::min_max_info*>(l);
    // The handler widens the maximum size by 14 each way and moves it to -7,-7: 1920 + 14 - 7 =
    // 1927 and 1040 + 14 - 7 = 1047.
    info->max_size = {info->max_size.x + 14, info->max_size.y + 14};
    info->max_position = {-7, -7};
    return 0;
  };
  pw::send(w, pw::WM_SYSCOMMAND, pw::SC_MAXIMIZE);
  EXPECT_TRUE(pw::is_maximized(w));
  EXPECT_EQ(pw::window_rect(w), (pw::rect{-7, -7, 1927, 1047}));
  // The last WM_SIZE tells the window how it was sized; here its wparam is SIZE_MAXIMIZED.
  EXPECT_EQ(records_of(w, pw::WM_SIZE).back().w, pw::SIZE_MAXIMIZED);
  pw::send(w, pw::WM_SYSCOMMAND, pw::SC_RESTORE);
  EXPECT_FALSE(pw::is_maximized(w));
  // Restoring returns to the rectangle the window had before maximising.
  EXPECT_EQ(pw::window_rect(w), (pw::rect{100, 100, 300, 250}));
  pw::send(w, pw::WM_SYSCOMMAND, pw::SC_MINIMIZE);
  EXPECT_TRUE(pw::is_minimized(w));
  EXPECT_EQ(records_of(w, pw::WM_SIZE).back().w, pw::SIZE_MINIMIZED);
}

TEST_F(WindowTest, AWindowThatDrawsItsOwnFrameLosesTheSystemFrame) {
  pw::create_params params;
  params.class_name = "test_window";
  params.style = pw::WS_OVERLAPPEDWINDOW;
  handle w = pw::create(params);
  created_.push_back(w);
  EXPECT_TRUE(pw::has_frame(w));
  handlers[w] = [](unsigned m, pw::wparam wp, pw::lparam) -> std::optional<pw::result> {
    // Answering WM_NCCALCSIZE with wparam 1 by returning 1 claims the whole window as client area.
    if (m == pw::WM_NCCALCSIZE && wp == 1) return 1;
    return std::nullopt;
  };
  // set_style returns the old style, which still holds WS_CAPTION from WS_OVERLAPPEDWINDOW.
  const std::uint32_t old = pw::set_style(w, pw::GWL_STYLE, pw::WS_POPUP | pw::WS_THICKFRAME);
  EXPECT_EQ(old & pw::WS_CAPTION, pw::WS_CAPTION);
  EXPECT_FALSE(pw::has_frame(w));
  // The style change is reported once.
  EXPECT_EQ(records_of(w, pw::WM_STYLECHANGED).size(), 1u);
  // WS_THICKFRAME stays in the style even though no system frame is drawn.
  EXPECT_EQ(pw::get_style(w, pw::GWL_STYLE) & pw::WS_THICKFRAME, pw::WS_THICKFRAME);
}

// A frame without WS_THICKFRAME is a dialog frame: the desktop can neither resize nor maximise
// it; the program still can.
TEST_F(WindowTest, ADialogFrameKeepsItsSizeAgainstTheDesktop) {
  // Finds the Qt widget behind a window by its title.
  const auto widget_titled = [](const char* title) -> QWidget* {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->windowTitle() == QString::fromLatin1(title)) return top;
    }
    return nullptr;
  };
  // The dialog frame lacks WS_THICKFRAME and must have its minimum and maximum equal;
  // WS_OVERLAPPEDWINDOW includes it and must not.
  for (const auto& [title, style, fixed] :
       {std::tuple{"dialog frame", pw::WS_CAPTION | pw::WS_SYSMENU | pw::WS_MINIMIZEBOX, true},
        std::tuple{"sizing frame", pw::WS_OVERLAPPEDWINDOW, false}}) {
    pw::create_params params;
    params.class_name = "test_window";
    params.title = title;
    params.style = style;
    handle w = pw::create(params);
    created_.push_back(w);
    ASSERT_TRUE(pw::move(w, 100, 100, 300, 200));
    QWidget* widget = widget_titled(title);
    ASSERT_NE(widget, nullptr) << title;
    EXPECT_EQ(widget->minimumSize() == widget->maximumSize(), fixed) << title;
    // A move by the program still resizes the widget to 320x230, and a fixed frame stays fixed at
    // the new size.
    ASSERT_TRUE(pw::move(w, 100, 100, 320, 230));
    EXPECT_EQ(widget->size(), QSize(320, 230)) << title;
    EXPECT_EQ(widget->minimumSize() == widget->maximumSize(), fixed) << title;
  }
}

// Without a window manager nothing frames a window: the platform shows the title and a close
// button in a strip of its own just above the client area, for windows with a caption only.
TEST_F(WindowTest, WithoutAWindowManagerAFramedWindowShowsItsTitleAndCloseButtonAboveIt) {
  // Switched back off at the end so later tests see a window manager again.
  pt::pretend_no_window_manager(true);
  // The strip is a top-level widget named "caption_strip" whose parent widget is the window with
  // that title.
  const auto strip_of = [](const char* title) -> QWidget* {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == QStringLiteral("caption_strip") && top->parentWidget() != nullptr &&
          top->parentWidget()->windowTitle() == QString::fromLatin1(title)) {
        return top;
      }
    }
    return nullptr;
  };
  struct Case {
    const char* title;
    std::uint32_t style;
    bool strip, close_button;
  };
  // A caption with a system menu gets a strip and a close button, a caption alone a strip without
  // one, a popup no strip.
  const Case cases[] = {
      {"dialog", pw::WS_CAPTION | pw::WS_SYSMENU, true, true},
      {"no system menu", pw::WS_CAPTION, true, false},
      {"popup", pw::WS_POPUP, false, false},
  };
  for (const Case& c : cases) {
    pw::create_params params;
    params.class_name = "test_window";
    params.title = c.title;
    params.style = c.style;
    handle w = pw::create(params);
    created_.push_back(w);
    ASSERT_TRUE(pw::move(w, 100, 120, 300, 200));
    pw::show(w, pw::SW_SHOWNORMAL);
    // Pumping lets the show take effect before the strip is looked up.
    pw::pump();
    QWidget* strip = strip_of(c.title);
    ASSERT_EQ(strip != nullptr && strip->isVisible(), c.strip) << c.title;
    if (!c.strip) continue;
    // Right above the client area and as wide as it.
    const auto above_client = [&] {
      // The strip's top edge is the client origin's y minus its height, and its width is the
      // client width, since the client rectangle starts at 0.
      const pw::point origin = pw::client_to_screen(w, {0, 0});
      return strip->geometry() ==
             QRect(origin.x, origin.y - strip->height(), pw::client_rect(w).right, strip->height());
    };
    EXPECT_TRUE(above_client()) << c.title;
    const auto* label = strip->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QString::fromLatin1(c.title));
    auto* close = strip->findChild<QToolButton*>();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->isVisible(), c.close_button) << c.title;

    // After a move and a change of width the strip must still sit above the client area.
    ASSERT_TRUE(pw::move(w, 40, 150, 320, 200));  // the strip follows the window
    EXPECT_TRUE(above_client()) << c.title;
    if (c.close_button) {
      close->click();  // asks the window as the desktop's close button does
      pw::pump();
      // The click reaches the window as exactly one WM_SYSCOMMAND.
      EXPECT_EQ(messages_of(w, {pw::WM_SYSCOMMAND}).size(), 1u);
    }
    // The close may have destroyed the window, so it is only hidden if it still exists; hiding it
    // hides the strip too.
    if (pw::exists(w)) {
      pw::show(w, pw::SW_HIDE);
      EXPECT_FALSE(strip->isVisible()) << c.title;
    }
  }
  pt::pretend_no_window_manager(false);
}

TEST_F(WindowTest, ScreenAndClientCoordinatesAndWindowFromPoint) {
  handle below = make_window(100, 100, 200, 150);
  handle above = make_window(150, 120, 50, 50, pw::WS_EX_TOPMOST);
  // Client 5,7 maps to screen 105,107, so the client area starts at the window's own corner.
  EXPECT_EQ(pw::client_to_screen(below, {5, 7}), (pw::point{105, 107}));
  EXPECT_EQ(pw::screen_to_client(below, {105, 107}), (pw::point{5, 7}));
  EXPECT_EQ(pw::client_rect(below), (pw::rect{0, 0, 200, 150}));
  // 160,130 lies in both windows and the topmost one wins; 110,110 lies only in the lower one;
  // 10,10 in neither.
  EXPECT_EQ(pw::window_from_point({160, 130}), above);
  EXPECT_EQ(pw::window_from_point({110, 110}), below);
  EXPECT_EQ(pw::window_from_point({10, 10}), 0u);
  pw::set_active(below);  // activation does not lift a window over a topmost one
  EXPECT_EQ(pw::window_from_point({160, 130}), above);
}

// ---- Presentation ----------------------------------------------------------------------------

TEST_F(WindowTest, LayeredWindowShowsItsPixelsWithTheirAlpha) {
  handle w = make_window(100, 100, 4, 2, pw::WS_EX_LAYERED);
  // Premultiplied: opaque red, half-transparent green, transparent, opaque white.
  const std::uint32_t pixels[8] = {0xFFFF0000, 0x80008000, 0x00000000, 0xFFFFFFFF,
                                   0xFF0000FF, 0x40404040, 0x00000000, 0xFF000000};
  // The stride is in bytes: 4 pixels of 4 bytes give 16.
  const pw::pixel_view view{pixels, 4, 2, 16};
  ASSERT_TRUE(pw::present_layered(w, view));
  auto shown = pt::presented_pixels(w);
  ASSERT_EQ(shown.width, 4);
  ASSERT_EQ(shown.height, 2);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(shown.pixels[static_cast<std::size_t>(i)], pixels[i]) << i;

  // With alpha 128 each channel becomes value * 128 / 255: 0xFF gives 0x80 and 0x80 gives 0x40,
  // hence 0x80800000 and 0x40004000.
  ASSERT_TRUE(pw::present_layered(w, view, 128));  // a global alpha scales every channel
  shown = pt::presented_pixels(w);
  EXPECT_EQ(shown.at(0, 0), 0x80800000u);
  EXPECT_EQ(shown.at(1, 0), 0x40004000u);
  EXPECT_EQ(shown.at(2, 0), 0u);
  // Each successful presentation counts once.
  EXPECT_EQ(pt::present_count(w), 2);

  std::vector<std::uint32_t> frame_alphas;  // every frame can be watched as it is presented
  // The watcher runs once per presentation; pixel 0,0 starts with alpha 0xFF, so its alpha comes
  // out as 64 and then 32.
  pt::watch_presentations([&](handle window) { frame_alphas.push_back(pt::presented_pixels(window).at(0, 0) >> 24); });
  pw::present_layered(w, view, 64);
  pw::present_layered(w, view, 32);
  EXPECT_EQ(frame_alphas, (std::vector<std::uint32_t>{64, 32}));
  EXPECT_EQ(pt::present_count(w), 4);

  handle opaque = make_window(300, 100, 4, 2);
  // A window without WS_EX_LAYERED, a null pixel pointer and a stride of 8 bytes for 4 pixels are
  // all refused.
  EXPECT_FALSE(pw::present_layered(opaque, view));
  EXPECT_FALSE(pw::present_layered(w, {nullptr, 4, 2, 16}));
  EXPECT_FALSE(pw::present_layered(w, {pixels, 4, 2, 8}));  // stride shorter than a row
}

TEST_F(WindowTest, LayeredPresentationWithADirtyRectangleTakesAndRedrawsOnlyThatRectangle) {
  handle w = make_window(100, 100, 8, 6, pw::WS_EX_LAYERED);
  const std::vector<std::uint32_t> before(48, 0xFF102030u);
  const std::vector<std::uint32_t> after(48, 0xFF405060u);
  pw::present_layered(w, {before.data(), 8, 6, 32});
  pw::pump();
  // The first presentation redraws the whole window; take_redrawn_area returns the area and resets
  // it.
  EXPECT_EQ(pt::take_redrawn_area(w), (pw::rect{0, 0, 8, 6}));

  // Rectangles exclude their right and bottom edges: only columns 2 to 4 of rows 1 and 2 come from
  // the new buffer.
  ASSERT_TRUE(pw::present_layered(w, {after.data(), 8, 6, 32}, 255, pw::rect{2, 1, 5, 3}));
  pw::pump();
  EXPECT_EQ(pt::take_redrawn_area(w), (pw::rect{2, 1, 5, 3}));
  auto shown = pt::presented_pixels(w);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool dirty = x >= 2 && x < 5 && y >= 1 && y < 3;
      EXPECT_EQ(shown.at(x, y), dirty ? 0xFF405060u : 0xFF102030u) << x << "," << y;
    }
  }

  // A rectangle reaching past the window is cut; an empty one takes nothing.
  EXPECT_TRUE(pw::present_layered(w, {after.data(), 8, 6, 32}, 255, pw::rect{6, 4, 100, 100}));
  // An empty rectangle takes nothing, so this presentation of the old buffer changes no pixel; the
  // redrawn area is only 6,4 to 8,6, the first rectangle cut to the window.
  EXPECT_TRUE(pw::present_layered(w, {before.data(), 8, 6, 32}, 255, pw::rect{}));
  pw::pump();
  EXPECT_EQ(pt::take_redrawn_area(w), (pw::rect{6, 4, 8, 6}));
  EXPECT_EQ(pt::presented_pixels(w).at(7, 5), 0xFF405060u);
  EXPECT_EQ(pt::presented_pixels(w).at(0, 0), 0xFF102030u);

  // A new global alpha changes every pixel: the whole buffer is taken whatever the rectangle.
  ASSERT_TRUE(pw::present_layered(w, {after.data(), 8, 6, 32}, 128, pw::rect{0, 0, 1, 1}));
  pw::pump();
  EXPECT_EQ(pt::take_redrawn_area(w), (pw::rect{0, 0, 8, 6}));
  EXPECT_EQ(pt::presented_pixels(w).at(7, 0), 0x80202830u);
}

TEST_F(WindowTest, ADirtyRectangleReachesTheScreenAtOnceAndTheRestOfTheScreenStays) {
  // screen_pixels is what reached the screen, unlike presented_pixels, which is what the window
  // was handed.
  handle w = make_window(100, 100, 8, 6, pw::WS_EX_LAYERED);
  const std::vector<std::uint32_t> before(48, 0xFF102030u);
  const std::vector<std::uint32_t> after(48, 0xFF405060u);
  pw::present_layered(w, {before.data(), 8, 6, 32});
  pw::pump();
  ASSERT_EQ(pt::screen_pixels(w).pixels, before);

  ASSERT_TRUE(pw::present_layered(w, {after.data(), 8, 6, 32}, 255, pw::rect{2, 1, 5, 3}));
  auto shown = pt::screen_pixels(w);  // no paint event waited for
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool dirty = x >= 2 && x < 5 && y >= 1 && y < 3;
      EXPECT_EQ(shown.at(x, y), dirty ? 0xFF405060u : 0xFF102030u) << x << "," << y;
    }
  }
  // What the window redraws later from what it was handed is the same.
  pw::invalidate(w);
  // A repaint triggered later draws from the same pixels, so the screen does not change.
  pw::pump();
  EXPECT_EQ(pt::screen_pixels(w).pixels, shown.pixels);

  // With a global alpha below 255 the screen shows every pixel scaled by it.
  pw::present_layered(w, {after.data(), 8, 6, 32}, 128);
  pw::pump();
  // 0x80202830 over black keeps its colour channels and shows fully opaque.
  EXPECT_EQ(pt::screen_pixels(w).at(0, 0), 0xFF202830u);  // the screen shows it over black
}

TEST_F(WindowTest, WithoutACompositorTheCutToOpaquePixelsIsWorkedOutAgainOnlyWhenItsOutlineChanges) {
  // Without a compositor the window is cut to its opaque pixels; shape_count counts how often that
  // cut is worked out.
  pt::pretend_no_compositor(true);
  handle w = make_window(100, 100, 6, 6, pw::WS_EX_LAYERED);
  // A transparent margin of one pixel around an opaque inside.
  std::vector<std::uint32_t> pixels(36, 0u);
  for (int y = 1; y < 5; ++y) {
    for (int x = 1; x < 5; ++x) pixels[static_cast<std::size_t>(y) * 6 + static_cast<std::size_t>(x)] = 0xFF336699u;
  }
  // 6 pixels of 4 bytes give a stride of 24.
  const pw::pixel_view view{pixels.data(), 6, 6, 24};
  pw::present_layered(w, view);
  ASSERT_EQ(pt::shape_count(w), 1);
  EXPECT_EQ(pt::presented_pixels(w).at(2, 2), 0xFF336699u);

  struct Case {
    const char* what;
    int x, y;
    std::uint32_t pixel;
    bool outline_changes;
  };
  // A pixel counts as opaque from alpha 0x80 upwards, so only the two cases that cross that
  // threshold change the outline.
  const Case cases[] = {
      {"a new colour inside", 2, 2, 0xFF00FF00u, false},
      {"inside, still at least half opaque", 3, 3, 0x80404040u, false},
      {"the margin, still less than half opaque", 0, 3, 0x7F101010u, false},
      {"the margin made opaque", 0, 0, 0xFFFF0000u, true},
      {"the inside made transparent", 4, 4, 0x00000000u, true},
  };
  for (const Case& c : cases) {
    const int before = pt::shape_count(w);
    pixels[static_cast<std::size_t>(c.y) * 6 + static_cast<std::size_t>(c.x)] = c.pixel;
    // The dirty rectangle is the one changed pixel.
    ASSERT_TRUE(pw::present_layered(w, view, 255, pw::rect{c.x, c.y, c.x + 1, c.y + 1})) << c.what;
    // The shape is worked out again only when the outline changes.
    EXPECT_EQ(pt::shape_count(w) - before, c.outline_changes ? 1 : 0) << c.what;
    // Shown: the pixel when it is at least half opaque, nothing otherwise.
    EXPECT_EQ(pt::presented_pixels(w).at(c.x, c.y), c.pixel >= 0x80000000u ? c.pixel : 0u) << c.what;
  }
  // A whole presentation (a new background, an effect's frame) always works it out again.
  pw::present_layered(w, view);
  // 1 at the start, +2 from the cases that changed the outline, +1 for this whole presentation: 4.
  EXPECT_EQ(pt::shape_count(w), 4);
}

TEST_F(WindowTest, PresentingARectangleCopiesOnlyItAndAnOpaqueWindowIgnoresAlpha) {
  // This window is not layered, so present_rect is used.
  handle w = make_window(100, 100, 4, 4);
  std::vector<std::uint32_t> first(16, 0xFF102030u);
  pw::present_rect(w, {first.data(), 4, 4, 16}, {0, 0, 4, 4});
  std::vector<std::uint32_t> second(16, 0x40101010u);
  // Only columns 1 and 2 of row 1 are copied, and their alpha 0x40 is shown as 0xFF.
  ASSERT_TRUE(pw::present_rect(w, {second.data(), 4, 4, 16}, {1, 1, 3, 2}));
  const auto shown = pt::presented_pixels(w);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool inside = x >= 1 && x < 3 && y == 1;
      EXPECT_EQ(shown.at(x, y), inside ? 0xFF101010u : 0xFF102030u) << x << "," << y;
    }
  }
  // Rectangles reaching past the buffer are cut, never read out of bounds.
  EXPECT_TRUE(pw::present_rect(w, {second.data(), 2, 2, 16}, {-5, -5, 100, 100}));
}

TEST_F(WindowTest, RegionCutsTheCornersOfWhatIsShownAndHitTesting) {
  handle w = make_window(100, 100, 40, 40, pw::WS_EX_LAYERED);
  std::vector<std::uint32_t> pixels(40 * 40, 0xFF336699u);
  // The rounded corners cut the corner pixels 0,0 and 39,39, while 20,0 in the middle of the top
  // edge stays inside.
  ASSERT_TRUE(pw::set_region_round_rect(w, {0, 0, 40, 40}, 20, 20));
  pw::present_layered(w, {pixels.data(), 40, 40, 160});
  const auto shown = pt::presented_pixels(w);
  EXPECT_EQ(shown.at(0, 0), 0u);
  EXPECT_EQ(shown.at(39, 39), 0u);
  EXPECT_EQ(shown.at(20, 20), 0xFF336699u);
  EXPECT_EQ(shown.at(20, 0), 0xFF336699u);
  // Hit testing follows the region: screen 100,100 is the cut corner and hits no window.
  EXPECT_EQ(pw::window_from_point({100, 100}), 0u);
  EXPECT_EQ(pw::window_from_point({120, 120}), w);
  EXPECT_FALSE(pt::save_window_png(w, "window_test_region").empty());
  // Clearing the region shows the corner pixel again without a new presentation.
  ASSERT_TRUE(pw::clear_region(w));
  EXPECT_EQ(pt::presented_pixels(w).at(0, 0), 0xFF336699u);
}

TEST_F(WindowTest, AbsurdSizesAreCutInsteadOfAllocated) {
  // A width of 1000000 is cut to 8192.
  handle w = make_window(0, 0, 1000000, 10);
  ASSERT_NE(w, 0u);
  EXPECT_EQ(pw::client_rect(w), (pw::rect{0, 0, 8192, 10}));
  // A negative width becomes 0 and a height of 2000000000 becomes 8192.
  EXPECT_TRUE(pw::move(w, 0, 0, -50, 2000000000));
  EXPECT_EQ(pw::client_rect(w), (pw::rect{0, 0, 0, 8192}));
  EXPECT_TRUE(pw::move(w, 0, 0, 20, 20));
  // A region far larger than the window is accepted.
  EXPECT_TRUE(pw::set_region_round_rect(w, {-1000000, -1000000, 1000000, 1000000}, 40, 40));
  const std::uint32_t pixel = 0xFFFFFFFF;
  // A negative width is refused; a 1x1 view with a 4-byte stride is taken.
  EXPECT_FALSE(pw::present_rect(w, {&pixel, -1, 1, 4}, {0, 0, 1, 1}));
  EXPECT_TRUE(pw::present_rect(w, {&pixel, 1, 1, 4}, {0, 0, 1, 1}));
  EXPECT_EQ(pt::presented_pixels(w).at(0, 0), 0xFFFFFFFFu);
}

TEST_F(WindowTest, InvalidateCoalescesIntoOnePaint) {
  handle w = make_window();
  // Pumping first lets the paint from creation pass before the journal is cleared.
  pw::pump();
  journal.clear();
  pw::invalidate(w);
  pw::invalidate(w);
  pw::invalidate(w);
  pw::pump();
  // Three invalidations before one pump give a single WM_PAINT.
  EXPECT_EQ(records_of(w, pw::WM_PAINT).size(), 1u);
}

// ---- Cursors and icons -------------------------------------------------------------------------

TEST_F(WindowTest, CursorsAndIcons) {
  EXPECT_NE(pw::load_cursor(pw::IDC_SIZEWE), 0u);
  // A cursor id that is not a known one gives 0.
  EXPECT_EQ(pw::load_cursor(12345), 0u);
  const std::uint32_t picture[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00000000};
  // 2x2 picture with an 8-byte stride and its hotspot at 1,1.
  const pw::cursor made = pw::create_cursor({picture, 2, 2, 8}, {1, 1});
  ASSERT_NE(made, 0u);
  // set_cursor returns the previous cursor, so the old one can be put back.
  const pw::cursor before = pw::set_cursor(made);
  EXPECT_EQ(pw::set_cursor(pw::load_cursor(pw::IDC_HAND)), made);
  pw::set_cursor(before);
  EXPECT_TRUE(pw::destroy_cursor(made));

  handle w = make_window();
  const pw::icon i = pw::create_icon({picture, 2, 2, 8});
  ASSERT_NE(i, 0u);
  // set_icon returns the previous icon, 0 when there was none.
  EXPECT_EQ(pw::set_icon(w, pw::ICON_SMALL, i), 0u);
  EXPECT_EQ(pw::get_icon(w, pw::ICON_SMALL), i);
  const auto pixels = pw::icon_pixels(i);
  EXPECT_EQ(pixels.width, 2);
  EXPECT_EQ(pixels.at(1, 0), 0xFF00FF00u);
  EXPECT_TRUE(pw::destroy_icon(i));
  // After destroy_icon the icon's pixels are empty.
  EXPECT_TRUE(pw::icon_pixels(i).pixels.empty());
}

}  // namespace
}  // namespace window_test
