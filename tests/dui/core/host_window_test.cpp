// The host window: mouse routing, caption layout, window sizes, border zones, keyboard and
// focus.
#include "../host_fixture.h"

#include "dui/core/host_tooltip.h"

#include <cstddef>
#include <new>
#include <thread>

namespace dui_test {
namespace {

using dui::Ex_Control;
namespace pt = platform::testing;

class HostWindowTest : public HostFixture {};

// Caption parts made of probe controls, as the controls layer will make real ones.
dui::CaptionParts probe_caption_parts() {
  dui::CaptionParts parts;
  // The host moves and sizes each caption button itself, as CaptionLayoutAndMinimumSize shows, so
  // only the size chosen here from the feature bit matters: 39 wide for the close button, 28 for
  // any other, 19 high for both.
  parts.make_button = [](dui::Ex_Window& host, int bit) -> std::unique_ptr<Ex_Control> {
    auto button = std::make_unique<ProbeControl>(0xFF808080);
    const float width = bit == dui::feature::close_button ? 39.0f : 28.0f;
    button->create(host.window(), {0, 0, width, 19}, dui::kind::caption_button);
    return button;
  };
  parts.make_icon = [](dui::Ex_Window& host) -> std::unique_ptr<Ex_Control> {
    auto icon = std::make_unique<ProbeControl>(0xFF2060C0);
    dui::ControlOptions options;
    // With focusable cleared the icon counts as a control that takes no presses, like the
    // decoration in the dragging test.
    options.focusable = 0;
    icon->create(host.window(), {11, 11, 16, 16}, dui::kind::picture, options);
    return icon;
  };
  parts.make_title = [](dui::Ex_Window& host, const std::string& title) -> std::unique_ptr<Ex_Control> {
    auto label = std::make_unique<ProbeControl>(0x00000000);
    label->create(host.window(), {0, 9, 10, 18}, dui::kind::label);
    // The title text lives in the label's tag, which is how the caption test reads it back.
    label->tag(title);
    return label;
  };
  // set_title writes the same tag, so a later change of the window text is seen on the label
  // without making it again.
  parts.set_title = [](Ex_Control& title, const std::string& text) { title.tag(text); };
  return parts;
}

// Each test builds its own host with make_host, some with their own size or HostOptions.
TEST_F(HostWindowTest, PressAndReleaseOnOneControlClicksIt) {
  make_host();
  auto a = probe(window, {20, 20, 50, 50});
  int clicks = 0;
  // The callback receives the clicked control itself, and this test pins the last argument at 2
  // for an ordinary left click.
  host->set_on_click([&](dui::WindowHandle, Ex_Control* c, dui::WParam, dui::LParam, int kind) {
    EXPECT_EQ(c, a.get());
    EXPECT_EQ(kind, 2);
    ++clicks;
  });
  // The move comes first so that a is already hot when the press arrives and the press is routed
  // to it.
  pt::mouse_move(window, {30, 30});
  pt::click(window, {30, 30});
  pump();
  using dui::event::left_down, dui::event::left_up, dui::event::click;
  EXPECT_EQ(a->codes({left_down, left_up, click}), (std::vector<int>{left_down, left_up, click}));
  // Both the release and the click carry the control's own reference in wparam, in the form wref
  // builds.
  EXPECT_EQ(a->last(left_up)->wparam, wref(a.get()));
  EXPECT_EQ(a->last(dui::event::click)->wparam, wref(a.get()));
  EXPECT_EQ(clicks, 1);
  // A whole click leaves no press held and nothing pressed, and the press has left focus on a.
  EXPECT_EQ(host->button_down(), 0);
  EXPECT_EQ(host->pressed(), nullptr);
  EXPECT_EQ(host->focus(), a.get());
}

TEST_F(HostWindowTest, ReleasingOverAnotherControlMovesHoverInsteadOfClicking) {
  make_host();
  auto a = probe(window, {20, 20, 50, 50});
  auto b = probe(window, {100, 20, 50, 50});
  pt::mouse_move(window, {30, 30});
  pt::mouse_down(window, {30, 30});
  // The press on a is still held while the mouse crosses onto b.
  pt::mouse_move(window, {110, 30});
  pump();
  EXPECT_EQ(a->last(512)->wparam, wref(a.get()));  // moves go to the pressed control
  // While a holds the press, b is not entered even though the mouse is over it.
  EXPECT_EQ(b->count(dui::event::mouse_enter), 0);
  // The release is not over a, so no click fires; hover moves instead, and each side's lparam
  // names the other control.
  pt::mouse_up(window, {110, 30});
  pump();
  EXPECT_EQ(a->count(dui::event::click), 0);
  EXPECT_EQ(a->last(dui::event::mouse_leave)->lparam, ref(b.get()));
  EXPECT_EQ(b->last(dui::event::mouse_enter)->lparam, ref(a.get()));
  EXPECT_EQ(host->hot(), b.get());
}

TEST_F(HostWindowTest, DoubleClickArrivesAsPressWithMark) {
  make_host();
  auto a = probe(window, {20, 20, 50, 50});
  int double_clicks = 0;
  host->set_on_double_click([&](dui::WindowHandle, Ex_Control*, dui::WParam, dui::LParam, int) { ++double_clicks; });
  pt::mouse_move(window, {30, 30});
  // A click, then the platform's double-click message and its release, so two presses reach a in
  // all.
  pt::click(window, {30, 30});
  pt::mouse_double_click(window, {30, 30});
  pt::mouse_up(window, {30, 30});
  pump();
  std::vector<dui::WParam> presses;
  for (const SeenEvent& e : a->seen) {
    if (e.code == dui::event::left_down) presses.push_back(e.wparam);
  }
  ASSERT_EQ(presses.size(), 2u);
  // Only the second press carries double_click_mark in wparam; the first reads as an ordinary
  // press.
  EXPECT_NE(presses[0], dui::event::double_click_mark);
  EXPECT_EQ(presses[1], dui::event::double_click_mark);
  EXPECT_EQ(double_clicks, 1);
}

TEST_F(HostWindowTest, AMenuTakingTheMouseEndsThePressSoTheNextClickCounts) {
  make_host();
  auto list = probe(window, {20, 20, 50, 50});
  auto button = probe(window, {100, 20, 50, 50});
  int clicks = 0;
  host->set_on_click([&](dui::WindowHandle, Ex_Control* c, dui::WParam, dui::LParam, int) {
    if (c == button.get()) ++clicks;
  });
  pt::mouse_move(window, {30, 30});
  pt::mouse_down(window, {30, 30});
  pump();
  // The host counts the button as down while the press is held.
  ASSERT_EQ(host->button_down(), 1);
  // A pop-up menu opened from the press takes the mouse; its release never reaches the host.
  platform::window::send(window, platform::window::WM_CANCELMODE);
  EXPECT_EQ(host->button_down(), 0);
  EXPECT_EQ(platform::window::get_capture(), 0u);
  EXPECT_EQ(list->last(dui::event::focus_lost)->wparam, 0u);
  EXPECT_EQ(list->count(dui::event::click), 0);
  // The press was dropped, so this next whole click on button is counted, even though no release
  // ever came for the first press.
  pt::mouse_move(window, {110, 30});
  pt::click(window, {110, 30});
  pump();
  EXPECT_EQ(clicks, 1);
}

TEST_F(HostWindowTest, LeavingTheWindowClearsHover) {
  make_host();
  auto a = probe(window, {20, 20, 50, 50});
  int leaves = 0;
  host->set_on_mouse_leave([&](dui::WindowHandle, Ex_Control*, dui::WParam, dui::LParam, int) { ++leaves; });
  pt::mouse_move(window, {30, 30});
  pump();
  EXPECT_EQ(host->hot(), a.get());
  // Leaving the window clears hot, tells a exactly once and fires the host's on_mouse_leave
  // callback once.
  pt::mouse_leave(window);
  pump();
  EXPECT_EQ(host->hot(), nullptr);
  EXPECT_EQ(a->count(dui::event::mouse_leave), 1);
  EXPECT_EQ(leaves, 1);
}

// A click whose handler runs a modal window: the host loses the activation in the middle of
// the click and gets it back before the click ends. Afterwards no press is held, the clicked
// control was told that the mouse left and is no longer hot, so the next move over it enters
// it again and the next click is a whole click.
TEST_F(HostWindowTest, AModalWindowOpenedByAClickLeavesNoPressOrHoverBehind) {
  make_host();
  auto a = probe(window, {20, 20, 50, 50});
  // The handler makes a popup owned by the host and runs it modally, which takes the activation
  // away from the host in the middle of the click.
  a->bind_event(dui::event::click, Ex_Control::EventHandler([&](Ex_Control*, int, dui::WParam, dui::LParam) {
                  pw::create_params params;
                  params.class_name = "HostTestWindow";
                  params.style = pw::WS_POPUP;
                  params.owner = window;
                  params.x = 500;
                  params.y = 300;
                  params.width = 100;
                  params.height = 80;
                  const pw::handle dialog = pw::create(params);
                  pw::show(dialog, pw::SW_SHOWNORMAL);
                  // The close is posted before run_modal, so it is already queued when the modal
                  // loop starts.
                  pw::post(dialog, pw::WM_CLOSE);
                  pw::run_modal(dialog);
                }));
  pt::mouse_move(window, {30, 30});
  pt::mouse_down(window, {30, 30});
  pump();
  // Clearing seen drops the press events, so the check below sees only what the release caused.
  a->seen.clear();
  pt::mouse_up(window, {30, 30});
  pump();
  // The click comes first, then the leave and the loss and regain of focus that the modal window
  // caused.
  EXPECT_EQ(
      a->codes({dui::event::click, dui::event::mouse_leave, dui::event::focus_lost, dui::event::focus_gained}),
      (std::vector<int>{dui::event::click, dui::event::mouse_leave, dui::event::focus_lost, dui::event::focus_gained}));
  EXPECT_EQ(pw::get_active(), window);
  EXPECT_EQ(host->button_down(), 0);
  EXPECT_EQ(host->pressed(), nullptr);
  EXPECT_EQ(pw::get_capture(), 0u);
  EXPECT_EQ(host->hot(), nullptr);

  // With hot cleared, the next move over a counts as a fresh enter.
  a->seen.clear();
  pt::mouse_move(window, {32, 32});
  pump();
  EXPECT_EQ(a->count(dui::event::mouse_enter), 1);
  // An empty handler takes over, so the second click does not open another dialog.
  a->bind_event(dui::event::click, Ex_Control::EventHandler([](Ex_Control*, int, dui::WParam, dui::LParam) {}));
  pt::click(window, {32, 32});
  pump();
  // The second click is recorded as the same three codes in order, so no press was left held from
  // the first.
  EXPECT_EQ(a->codes({513, 514, dui::event::click}), (std::vector<int>{513, 514, dui::event::click}));
}

// WM_SETCURSOR about the host's own window shows the hot control's cursor, else the default
// one; about another window it changes nothing. It always answers 1.
TEST_F(HostWindowTest, SetCursorTakesTheHotControlsCursor) {
  make_host();
  dui::ControlOptions with_cursor;
  // Only pointer names a cursor; plain and empty space fall back to the host's default cursor.
  with_cursor.cursor_id = pw::IDC_CROSS;
  auto pointer = probe(window, {20, 20, 50, 50}, 0xFFFF0000, with_cursor);
  auto plain = probe(window, {100, 20, 50, 50});
  struct Case {
    pw::point mouse;
    bool about_this_window;
    pw::cursor expected;
  };
  // IDC_WAIT is set before each send so that any change can be seen, and the last case checks that
  // it survives.
  const pw::cursor unchanged = pw::load_cursor(pw::IDC_WAIT);
  // Cases: over pointer gives the cross, over plain or empty space gives the default, and a
  // message about another window leaves the wait cursor.
  for (const Case& c :
       {Case{{30, 30}, true, pw::load_cursor(pw::IDC_CROSS)}, Case{{110, 30}, true, host->default_cursor()},
        Case{{300, 200}, true, host->default_cursor()}, Case{{30, 30}, false, unchanged}}) {
    SCOPED_TRACE(testing::Message() << c.mouse.x << "," << c.mouse.y << " " << c.about_this_window);
    pt::mouse_move(window, c.mouse);
    pump();
    pw::set_cursor(unchanged);
    const pw::wparam about =
        c.about_this_window ? static_cast<pw::wparam>(window) : static_cast<pw::wparam>(window + 1);
    EXPECT_EQ(pw::send(window, pw::WM_SETCURSOR, about, 0), 1);
    EXPECT_EQ(pw::get_cursor(), c.expected);
  }
}

// With drag_anywhere a press on no control, or on one that takes no presses, moves the window;
// a press on a control that takes it does not, nor does any press without drag_anywhere.
TEST_F(HostWindowTest, DraggingAnywhereButOnAControlMovesTheWindow) {
  struct Case {
    int drag_anywhere;
    pw::point at;
    bool moves;
  };
  // At (110, 30) the press lands on decoration, which takes no presses, so the window still moves;
  // at (30, 30) it lands on takes_presses.
  for (const Case& c :
       {Case{1, {300, 200}, true}, Case{1, {110, 30}, true}, Case{1, {30, 30}, false}, Case{0, {300, 200}, false}}) {
    SCOPED_TRACE(testing::Message() << c.drag_anywhere << " at " << c.at.x << "," << c.at.y);
    dui::HostOptions options;
    options.drag_anywhere = c.drag_anywhere;
    // Each case gets a fresh host, since drag_anywhere is set through the options given to
    // make_host.
    make_host(400, 300, options);
    auto takes_presses = probe(window, {20, 20, 50, 50});
    dui::ControlOptions no_presses;
    no_presses.focusable = 0;
    auto decoration = probe(window, {100, 20, 50, 50}, 0xFF00FF00, no_presses);
    const pw::rect before = pw::window_rect(window);
    // The start point in screen coordinates; the drag target is 30 right and 20 down of it, which
    // is exactly the move expected.
    const pw::point from = pw::client_to_screen(window, c.at);
    pt::mouse_move(window, c.at);
    pt::mouse_down(window, c.at);
    pt::mouse_move(window, pw::screen_to_client(window, {from.x + 30, from.y + 20}));
    pt::mouse_up(window, pw::screen_to_client(window, {from.x + 30, from.y + 20}));
    pump();
    const pw::rect after = pw::window_rect(window);
    EXPECT_EQ(after.left - before.left, c.moves ? 30 : 0);
    EXPECT_EQ(after.top - before.top, c.moves ? 20 : 0);
    // Controls, then host, then window are released, and window is zeroed so the next case's
    // make_host starts with nothing left over.
    takes_presses.reset();
    decoration.reset();
    host.reset();
    pw::destroy(window);
    window = 0;
  }
}

TEST_F(HostWindowTest, CaptionLayoutAndMinimumSize) {
  // Caption parts are set before make_host, so the host builds its caption from the probe
  // factories.
  dui::set_caption_parts(probe_caption_parts());
  dui::HostOptions options;
  using namespace dui::feature;
  options.features = icon | title | close_button | minimize_button;
  make_host(600, 400, options);
  // Close comes first in caption_buttons, then minimise.
  ASSERT_EQ(host->caption_buttons().size(), 2u);
  const dui::RectF close = host->caption_buttons()[0]->bounds();
  const dui::RectF minimise = host->caption_buttons()[1]->bounds();
  // Worked: close at x 555 with width 39 ends at 594, six short of the 600-wide window; minimise
  // at 527 with width 28 ends exactly where close starts.
  EXPECT_EQ(close.x, 555);
  EXPECT_EQ(close.y, 7);
  EXPECT_EQ(close.width, 39);
  EXPECT_EQ(minimise.x, 527);
  EXPECT_EQ(minimise.y, 7);
  const dui::RectF title = host->title_label()->bounds();
  // The title runs from x 28 up to the minimise button's left edge at 527, and its y and height
  // differ from the rectangle it was made with, so the host laid it out.
  EXPECT_EQ(title.x, 28);
  EXPECT_EQ(title.x + title.width, 527);
  EXPECT_EQ(title.y, 10);
  EXPECT_EQ(title.height, 20);
  EXPECT_EQ(host->icon_picture()->bounds().x, 11);

  pw::min_max_info info{};
  pw::send(window, pw::WM_GETMINMAXINFO, 0, reinterpret_cast<pw::lparam>(&info));
  EXPECT_EQ(info.min_track_size, (pw::point{103, 38}));

  // Setting the window text reaches the label through set_title.
  pw::set_text(window, "new title");
  EXPECT_EQ(host->title_label()->tag(), "new title");
}

TEST_F(HostWindowTest, DoubleClickOnTheCaptionAreaTogglesMaximised) {
  dui::HostOptions options;
  options.features = dui::feature::maximize_button;
  options.drag_anywhere = 0;
  make_host(400, 300, options);
  std::vector<pw::wparam> commands;
  // The hook records WM_SYSCOMMAND and answers 0 for it, so the window is never really maximised;
  // it answers 0 for WM_NCLBUTTONDOWN too, and -1 for everything else.
  host->set_message_hook([&](dui::WindowHandle, unsigned message, dui::WParam wparam, dui::LParam) -> dui::LResult {
    if (message == pw::WM_SYSCOMMAND) {
      commands.push_back(wparam);
      return 0;
    }
    return message == pw::WM_NCLBUTTONDOWN ? 0 : -1;
  });
  for (int y : {60, 20}) {  // below the caption area: nothing; within the top 30 pixels: maximise
    pt::click(window, {100, y});
    pt::mouse_double_click(window, {100, y});
    pt::mouse_up(window, {100, y});
    pump();
  }
  // Exactly one SC_MAXIMIZE, from the double click at y 20; the one at y 60 sent nothing.
  EXPECT_EQ(commands, (std::vector<pw::wparam>{pw::SC_MAXIMIZE}));
}

TEST_F(HostWindowTest, MaximisedSizeCoversTheWorkAreaPlusTheFrame) {
  pt::set_work_area(pw::rect{0, 0, 1920, 1040});
  make_host();
  pw::min_max_info info{};
  pw::send(window, pw::WM_GETMINMAXINFO, 0, reinterpret_cast<pw::lparam>(&info));
  // Worked: 1920 + 14 = 1934 and 1040 + 14 = 1054, with the position at -7, so a 7-pixel frame
  // lies beyond each edge of the work area.
  EXPECT_EQ(info.max_size, (pw::point{1934, 1054}));
  EXPECT_EQ(info.max_position, (pw::point{-7, -7}));
}

TEST_F(HostWindowTest, BordersResizeAResizableWindow) {
  dui::HostOptions options;
  options.resizable = 1;
  make_host(400, 300, options);
  // a touches the left edge, so the left border zone overlaps it.
  auto a = probe(window, {0, 50, 100, 100});
  std::vector<pw::wparam> commands;
  host->set_message_hook([&](dui::WindowHandle, unsigned message, dui::WParam wparam, dui::LParam) -> dui::LResult {
    if (message != pw::WM_SYSCOMMAND) return -1;
    commands.push_back(wparam);
    return 0;
  });
  // Sent straight to the window: the outermost pixels lie outside the window's rounded region,
  // where a real mouse would not reach it.
  auto send_mouse = [&](unsigned message, pw::point at) {
    // Only the press carries MK_LBUTTON; moves are sent with no button held.
    pw::send(window, message, message == pw::WM_LBUTTONDOWN ? pw::MK_LBUTTON : 0, pw::make_lparam(at.x, at.y));
  };
  struct Case {
    pw::point at;
    int cursor;
  };
  // Left edge, top edge, bottom-right corner and top-right corner each show their own sizing
  // cursor.
  for (const Case& c : {Case{{5, 100}, pw::IDC_SIZEWE}, Case{{200, 3}, pw::IDC_SIZENS},
                        Case{{395, 295}, pw::IDC_SIZENWSE}, Case{{395, 3}, pw::IDC_SIZENESW}}) {
    send_mouse(pw::WM_MOUSEMOVE, c.at);
    EXPECT_EQ(pw::get_cursor(), pw::load_cursor(c.cursor)) << c.at.x << "," << c.at.y;
    // Inside a zone hot stays null, even at (5, 100), which lies over a.
    EXPECT_EQ(host->hot(), nullptr);
  }
  send_mouse(pw::WM_LBUTTONDOWN, {5, 100});
  ASSERT_EQ(commands.size(), 1u);
  // A press in the left zone asks for SC_SIZE plus WMSZ_LEFT, and a never sees the press.
  EXPECT_EQ(commands[0], pw::SC_SIZE + pw::WMSZ_LEFT);
  EXPECT_EQ(a->count(dui::event::left_down), 0);

  // Worked: x 5 is in the left zone but x 8 is not, so the zone ends between them.
  send_mouse(pw::WM_MOUSEMOVE, {8, 100});  // no zone: the control gets the mouse
  EXPECT_EQ(host->hot(), a.get());
  EXPECT_EQ(a->count(dui::event::mouse_move), 1);
}

TEST_F(HostWindowTest, TabWithoutFocusStartsAtTheSecondControl) {
  make_host();
  auto first = probe(window, {0, 0, 10, 10});
  auto caption = probe(window, {20, 0, 10, 10}, 0xFF000000, {}, dui::kind::caption_button);
  auto second = probe(window, {40, 0, 10, 10});
  auto disabled = probe(window, {60, 0, 10, 10});
  auto third = probe(window, {80, 0, 10, 10});
  // The disabled control and the caption button are both left out of the Tab order.
  disabled->disabled(1);
  std::vector<Ex_Control*> order;
  for (int i = 0; i < 3; ++i) {
    pt::key_down(window, pw::VK_TAB);
    pt::key_up(window, pw::VK_TAB);
    pump();
    order.push_back(host->focus());
  }
  // From no focus the first Tab lands on second rather than first, the caption button and disabled
  // control are passed over, and the third Tab wraps round to first.
  EXPECT_EQ(order, (std::vector<Ex_Control*>{second.get(), third.get(), first.get()}));
  EXPECT_EQ(host->keyboard_focus(), first.get());
  // The gaining control's lparam names the one that lost focus, and the losing control's lparam
  // names the one that gained it.
  EXPECT_EQ(first->last(dui::event::focus_gained)->lparam, ref(third.get()));
  EXPECT_EQ(third->last(dui::event::focus_lost)->lparam, ref(first.get()));
}

TEST_F(HostWindowTest, EnterAndSpaceClickTheFocusedControl) {
  make_host();
  auto a = probe(window, {0, 0, 10, 10});
  auto b = probe(window, {20, 0, 10, 10});
  // Focus is set with false, not as keyboard focus, yet Enter and Space still click b.
  host->set_focus(b.get(), false);
  for (int key : {pw::VK_RETURN, pw::VK_SPACE}) {
    pt::key_down(window, key);
    pt::key_up(window, key);
  }
  pump();
  EXPECT_EQ(b->count(dui::event::click), 2);

  b->answers[pw::WM_KEYDOWN] = 1;  // a control that handles its keys itself
  pt::key_down(window, pw::VK_RETURN);
  pt::key_down(window, pw::VK_TAB);
  pump();
  // Once b answers WM_KEYDOWN itself, Enter no longer clicks it and Tab no longer moves the focus
  // away.
  EXPECT_EQ(b->count(dui::event::click), 2);
  EXPECT_EQ(host->focus(), b.get());
}

TEST_F(HostWindowTest, MnemonicsSkipHiddenControls) {
  make_host();
  auto hidden = probe(window, {0, 0, 10, 10});
  auto shown = probe(window, {20, 0, 10, 10});
  // The message carries the control's reference in wparam and the character in lparam; both
  // controls register 'S'.
  pw::send(window, dui::host_message::register_mnemonic, wref(hidden.get()), 'S');
  pw::send(window, dui::host_message::register_mnemonic, wref(shown.get()), 'S');
  hidden->visible(0);
  // Alt with a lowercase s finds the mnemonic registered as 'S', and the hidden control is passed
  // over for the shown one.
  pt::alt_key(window, 's');
  pump();
  EXPECT_EQ(hidden->count(dui::event::click), 0);
  EXPECT_EQ(shown->count(dui::event::click), 1);

  // Registering 0 clears shown's mnemonic, so after hidden is destroyed the second Alt+S clicks
  // nothing and shown's count stays at 1.
  pw::send(window, dui::host_message::register_mnemonic, wref(shown.get()), 0);
  hidden->destroy();  // its mnemonic goes with it
  pt::alt_key(window, 's');
  pump();
  EXPECT_EQ(shown->count(dui::event::click), 1);
}

TEST_F(HostWindowTest, TimersAndTooltipsFollowTheirControls) {
  make_host();
  auto a = probe(window, {20, 20, 50, 50});
  // Attaching the tooltip sets the host's tooltip text at once.
  a->tooltip(std::string("tip"), true);
  EXPECT_EQ(host->tooltip_text(), "tip");
  // The timer id is the control's reference, so WM_TIMER can be routed back to that control.
  pw::set_timer(window, wref(a.get()), 5);
  pw::send(window, pw::WM_TIMER, wref(a.get()), 0);
  EXPECT_EQ(a->last(dui::event::timer)->wparam, wref(a.get()));
  a->destroy();
  // Destroying the control clears the host's tooltip text.
  EXPECT_EQ(host->tooltip_text(), "");
  pw::send(window, pw::WM_TIMER, wref(a.get()), 0);  // a stale id reaches nobody
  SUCCEED();
}

TEST_F(HostWindowTest, ATipShownAfterTheDelayHidesAtAWheelStep) {
  // With the manual clock the tooltip delay passes only when advance_clock is called.
  pt::use_manual_clock(true);
  make_host();
  auto a = probe(window, {20, 20, 50, 50});
  a->tooltip(std::string("tip"), true);
  pt::mouse_move(window, {30, 30});
  pump();
  // Ten milliseconds past the show delay, so the tip must be showing by now.
  pt::advance_clock(dui::HostTooltip::show_delay_ms + 10);
  pump();
  ASSERT_TRUE(pw::is_visible(host->tooltip_window()));
  pt::mouse_wheel(window, {30, 30}, -120);
  pump();
  EXPECT_FALSE(pw::is_visible(host->tooltip_window()));
}

TEST_F(HostWindowTest, CreateRefusesNullHostedOrDeadWindows) {
  make_host();
  dui::Ex_Window other;
  EXPECT_FALSE(other.create(0));
  EXPECT_FALSE(other.create(window));  // already hosted
  // The host that already holds window also refuses to be created on it again.
  EXPECT_FALSE(host->create(window));
  pw::create_params params;
  params.class_name = "HostTestWindow";
  // A window made and destroyed at once, leaving a handle to a dead window.
  const pw::handle dead = pw::create(params);
  pw::destroy(dead);
  EXPECT_FALSE(other.create(dead));
}

TEST_F(HostWindowTest, DestroyingTheWindowReleasesTheControls) {
  make_host();
  auto a = probe(window, {20, 20, 50, 50});
  pw::destroy(window);
  // window is zeroed so the fixture does not destroy it a second time.
  window = 0;
  EXPECT_FALSE(a->is_live());
  EXPECT_EQ(a->count(dui::event::destroy), 1);
  // The host object outlives its window, but window() reads 0 once the window is gone.
  EXPECT_EQ(host->window(), 0u);
}

// A click handler destroys its control and builds another in the very same storage: the host
// must not take the newcomer for the control it routed the click to.
TEST_F(HostWindowTest, ANewControlAtAFreedAddressIsNotTheOldOne) {
  make_host();
  // Raw storage on the stack, so that the second control can be built at exactly the first one's
  // address.
  alignas(ProbeControl) std::byte storage[sizeof(ProbeControl)];
  auto* first = new (storage) ProbeControl();
  first->create(window, {20, 20, 50, 50});
  ProbeControl* second = nullptr;
  // The click handler ends first in place and builds second in the same bytes before the host has
  // finished routing the click.
  first->bind_event(dui::event::click, [&](Ex_Control*, int, dui::WParam, dui::LParam) {
    first->~ProbeControl();
    second = new (storage) ProbeControl();
    second->create(window, {20, 20, 50, 50});
  });
  std::vector<Ex_Control*> clicked;
  host->set_on_click([&](dui::WindowHandle, Ex_Control* c, dui::WParam, dui::LParam, int) { clicked.push_back(c); });

  pt::mouse_move(window, {30, 30});
  pt::click(window, {30, 30});
  pump();
  ASSERT_NE(second, nullptr);
  // The newcomer really does sit at the freed address.
  ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(storage));
  EXPECT_TRUE(clicked.empty());  // the clicked control is gone; the newcomer was not clicked
  EXPECT_EQ(host->hot(), nullptr);
  // Hot and focus were cleared along with the old control, not handed on to the newcomer.
  EXPECT_EQ(host->focus(), nullptr);
  pt::mouse_move(window, {31, 31});
  pump();
  EXPECT_EQ(second->count(dui::event::mouse_enter), 1);  // the newcomer is entered afresh
  EXPECT_EQ(host->hot(), second);
  // Built with placement new, so it is ended by an explicit destructor call rather than delete.
  second->~ProbeControl();
}

// Payloads of posted messages belong to the host: a window destroyed with messages pending
// releases them, and the messages find nothing afterwards.
TEST_F(HostWindowTest, PayloadsOfPendingMessagesGoWithTheWindow) {
  make_host();
  auto a = probe(window, {20, 20, 50, 50});
  // The pump first drains anything left over from creation, so the count starts at zero.
  pump();
  ASSERT_EQ(host->pending_payloads(), 0u);
  a->post_event(dui::event::click, 0, 0);
  a->invalidate();
  // post_event and invalidate each leave one pending payload, two in all.
  EXPECT_EQ(host->pending_payloads(), 2u);
  pw::destroy(window);
  window = 0;
  // Destroying the window releases both payloads at once.
  EXPECT_EQ(host->pending_payloads(), 0u);
  pump();
  // The posted click never reaches a.
  EXPECT_EQ(a->count(dui::event::click), 0);
}

TEST_F(HostWindowTest, SentPayloadsAreTakenBackAndPostedOnesDeliveredOnce) {
  make_host();
  auto a = probe(window, {20, 20, 50, 50});
  a->answers[dui::event::focus_query] = 7;
  // send_event returns the control's answer, 7, right away.
  EXPECT_EQ(a->send_event(dui::event::focus_query, 0, 0), 7);
  a->post_event(dui::event::click, 0, 0);
  pump();
  EXPECT_EQ(a->count(dui::event::click), 1);
  // Once the posted click is delivered, nothing is left pending.
  EXPECT_EQ(host->pending_payloads(), 0u);
}

// The host's state belongs to the window's thread; a worker that touches it is stopped.
TEST_F(HostWindowTest, HostOperationsFromAWorkerThreadAreFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the process runs the toolkit's threads
  make_host();
  auto a = probe(window, {20, 20, 50, 50});
  // The death message names the method the worker called.
  EXPECT_DEATH(std::thread([&] { host->set_focus(a.get(), false); }).join(), "thread contract: Ex_Window::set_focus");
  EXPECT_DEATH(std::thread([&] { host->invalidate_rect({0, 0, 10, 10}, 0); }).join(), "thread contract");
}

}  // namespace
}  // namespace dui_test
