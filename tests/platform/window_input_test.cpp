// The window system: mouse, keyboard, focus and activation, as injected and from Qt.
#include "window_test_fixture.h"

#include "qt_bridge.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace window_test {
namespace {

// ---- Mouse -----------------------------------------------------------------------------------

TEST_F(WindowTest, CaptureTakesAllMouseMessagesAndTellsTheLoser) {
  // The windows sit at screen (100,100) and (300,100), so their left edges are 200 pixels apart;
  // the capture check below depends on that gap.
  handle a = make_window(100, 100, 100, 100);
  handle b = make_window(300, 100, 100, 100);
  EXPECT_EQ(pw::set_capture(a), 0u);
  // Point (5,6) in b is screen (305,106). Measured from a's origin at (100,100), that gives the
  // expected (205,6).
  pt::mouse_move(b, {5, 6});  // over b, captured by a: a's coordinates, signed
  auto moves = records_of(a, pw::WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(pw::x_of(moves[0].l), 205);
  EXPECT_EQ(pw::y_of(moves[0].l), 6);
  // A point left of and above a must come back negative from x_of and y_of, so the packed lparam
  // has to keep the sign.
  pt::mouse_move(a, {-20, -3});
  EXPECT_EQ(pw::x_of(records_of(a, pw::WM_MOUSEMOVE).back().l), -20);
  EXPECT_EQ(pw::y_of(records_of(a, pw::WM_MOUSEMOVE).back().l), -3);
  EXPECT_TRUE(records_of(b, pw::WM_MOUSEMOVE).empty());

  // set_capture returns the window that held capture before. The window that loses capture gets
  // one WM_CAPTURECHANGED whose lparam names the new holder.
  EXPECT_EQ(pw::set_capture(b), a);
  auto changed = records_of(a, pw::WM_CAPTURECHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(static_cast<handle>(changed[0].l), b);
  // Releasing capture is what gives b its single WM_CAPTURECHANGED. The count of one shows b got
  // none when it took capture.
  EXPECT_TRUE(pw::release_capture());
  EXPECT_EQ(pw::get_capture(), 0u);
  EXPECT_EQ(records_of(b, pw::WM_CAPTURECHANGED).size(), 1u);
}

TEST_F(WindowTest, MouseLeaveComesOncePerTrackingRequest) {
  handle w = make_window();
  pt::mouse_move(w, {10, 10});
  // The pointer is inside w when tracking starts, so no leave comes at once; the move inside w
  // that follows does not use up the request.
  EXPECT_TRUE(pw::track_mouse_leave(w));
  pt::mouse_move(w, {20, 10});
  pt::mouse_leave(w);
  pw::pump();
  // One leave answers one request, and the second test step shows that the request is gone after
  // it.
  EXPECT_EQ(records_of(w, pw::WM_MOUSELEAVE).size(), 1u);

  pt::mouse_move(w, {10, 10});  // back in, not tracked: no second leave
  pt::mouse_leave(w);
  pw::pump();
  EXPECT_EQ(records_of(w, pw::WM_MOUSELEAVE).size(), 1u);

  pw::track_mouse_leave(w);  // tracking while outside answers at once
  pw::pump();
  EXPECT_EQ(records_of(w, pw::WM_MOUSELEAVE).size(), 2u);
}

TEST_F(WindowTest, MouseLeaveWaitsForTheCaptureToEnd) {
  handle w = make_window();
  pt::mouse_move(w, {10, 10});
  pw::track_mouse_leave(w);
  // Capture taken after tracking holds the leave back even though the pointer ends up at x = -50,
  // outside w.
  pw::set_capture(w);
  pt::mouse_move(w, {-50, 10});  // dragged out while captured
  pw::pump();
  EXPECT_TRUE(records_of(w, pw::WM_MOUSELEAVE).empty());
  // With the pointer still outside, releasing capture lets the held-back leave through on the next
  // pump.
  pw::release_capture();
  pw::pump();
  EXPECT_EQ(records_of(w, pw::WM_MOUSELEAVE).size(), 1u);
}

TEST_F(WindowTest, DoubleClicksFollowTheClassStyle) {
  struct case_t {
    const char* cls;
    std::vector<unsigned> expected;
  };
  // Only the class differs between the cases. The first class turns the second press into
  // WM_LBUTTONDBLCLK, and the second class reports it as a plain WM_LBUTTONDOWN.
  const case_t cases[] = {
      {"test_window", {pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP, pw::WM_LBUTTONDBLCLK, pw::WM_LBUTTONUP}},
      {"test_plain", {pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP, pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP}},
  };
  for (const auto& c : cases) {
    handle w = make_window(100, 100, 200, 150, 0, c.cls);
    pt::click(w, {30, 40});
    // The double-click event supplies only the second press, so mouse_up adds the final release
    // and the expected sequence ends with WM_LBUTTONUP.
    pt::mouse_double_click(w, {30, 40});
    pt::mouse_up(w, {30, 40});
    // Filtering to button messages keeps any moves the helpers produce out of the comparison.
    const std::set<unsigned> buttons = {pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP, pw::WM_LBUTTONDBLCLK};
    EXPECT_EQ(messages_of(w, buttons), c.expected) << c.cls;
    const auto downs = records_of(w, pw::WM_LBUTTONDOWN);
    ASSERT_FALSE(downs.empty());
    // The first press carries MK_LBUTTON in wparam, and its lparam holds client coordinates
    // (30,40), unlike the wheel below.
    EXPECT_EQ(downs[0].w & pw::MK_LBUTTON, pw::MK_LBUTTON);
    EXPECT_EQ(pw::x_of(downs[0].l), 30);
    EXPECT_EQ(pw::y_of(downs[0].l), 40);
  }
}

TEST_F(WindowTest, WheelCarriesItsDeltaInTheHighWordAndScreenPosition) {
  handle w = make_window(100, 100, 200, 150);
  pw::set_focus(w);
  // Wheel at client (10,20) in a window at (100,100) is reported at screen (110,120). The delta
  // -240 is read back signed from the high word of wparam.
  pt::mouse_wheel(w, {10, 20}, -240);
  auto wheels = records_of(w, pw::WM_MOUSEWHEEL);
  ASSERT_EQ(wheels.size(), 1u);
  EXPECT_EQ(pw::wheel_delta_of(wheels[0].w), -240);
  EXPECT_EQ(pw::x_of(wheels[0].l), 110);
  EXPECT_EQ(pw::y_of(wheels[0].l), 120);
}

TEST_F(WindowTest, DisabledWindowsGetNoInput) {
  handle w = make_window();
  // enable returns false when it disables an enabled window and true when it re-enables a disabled
  // one, as the two calls here expect.
  EXPECT_FALSE(pw::enable(w, false));
  pt::click(w, {10, 10});
  EXPECT_TRUE(messages_of(w, {pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP}).empty());
  // Exactly one WM_ENABLE arrives for the single change of state, and the style keeps WS_DISABLED
  // set while the window is off.
  EXPECT_EQ(records_of(w, pw::WM_ENABLE).size(), 1u);
  EXPECT_NE(pw::get_style(w, pw::GWL_STYLE) & pw::WS_DISABLED, 0u);
  EXPECT_TRUE(pw::enable(w, true));
}

// ---- Keyboard, focus, activation ---------------------------------------------------------------

TEST_F(WindowTest, KeysGoToTheFocusAsKeyCharAndSystemMessages) {
  handle w = make_window();
  handle other = make_window(400, 100);
  pw::set_focus(w);
  pt::key_down(other, pw::VK_SHIFT);  // keys follow the focus, not the window named
  // pw::key_down reports whether the key is held, whichever window the injected event named.
  EXPECT_TRUE(pw::key_down(pw::VK_SHIFT));
  pt::key_up(other, pw::VK_SHIFT);
  EXPECT_FALSE(pw::key_down(pw::VK_SHIFT));
  pt::type_text(w, "a\xD6\xD0");  // "a" and one Chinese character: three WM_CHAR bytes
  // The Alt combination produces the two WM_SYSKEYDOWN and two WM_SYSKEYUP in the sequence below,
  // plus one WM_SYSCHAR. The typed text adds only WM_CHAR, and the KEYDOWN/KEYUP pair comes from
  // the Shift press sent to other.
  pt::alt_key(w, 'F');

  const auto chars = records_of(w, pw::WM_CHAR);
  ASSERT_EQ(chars.size(), 3u);
  EXPECT_EQ(chars[0].w, 'a');
  EXPECT_EQ(chars[1].w, 0xD6u);
  EXPECT_EQ(chars[2].w, 0xD0u);
  const auto syschars = records_of(w, pw::WM_SYSCHAR);
  ASSERT_EQ(syschars.size(), 1u);
  // WM_SYSCHAR carries the lowercase character, while the key message at index 1 carries the
  // virtual key 'F'.
  EXPECT_EQ(syschars[0].w, 'f');
  EXPECT_EQ(messages_of(w, {pw::WM_KEYDOWN, pw::WM_KEYUP, pw::WM_SYSKEYDOWN, pw::WM_SYSKEYUP}),
            (std::vector<unsigned>{pw::WM_KEYDOWN, pw::WM_KEYUP, pw::WM_SYSKEYDOWN, pw::WM_SYSKEYDOWN, pw::WM_SYSKEYUP,
                                   pw::WM_SYSKEYUP}));
  EXPECT_EQ(records_of(w, pw::WM_SYSKEYDOWN)[1].w, static_cast<pw::wparam>('F'));
  EXPECT_TRUE(records_of(other, pw::WM_KEYDOWN).empty());
}

TEST_F(WindowTest, ActivationAndFocusMessagesNameTheOtherWindow) {
  handle a = make_window(100, 100);
  handle b = make_window(400, 100);
  pw::set_active(a);
  // The journal is cleared after a is activated, so only messages from the switch to b are
  // counted.
  journal.clear();
  // set_active returns the window that was active before.
  EXPECT_EQ(pw::set_active(b), a);
  auto deactivated = records_of(a, pw::WM_ACTIVATE);
  auto activated = records_of(b, pw::WM_ACTIVATE);
  ASSERT_EQ(deactivated.size(), 1u);
  ASSERT_EQ(activated.size(), 1u);
  EXPECT_EQ(deactivated[0].w, pw::WA_INACTIVE);
  // Each WM_ACTIVATE names the other window in lparam: a's deactivation names b, and b's
  // activation names a.
  EXPECT_EQ(static_cast<handle>(deactivated[0].l), b);
  EXPECT_EQ(activated[0].w, pw::WA_ACTIVE);
  EXPECT_EQ(static_cast<handle>(activated[0].l), a);
  // The default of WM_ACTIVATE moves the focus along.
  EXPECT_EQ(pw::get_focus(), b);
  EXPECT_EQ(records_of(a, pw::WM_KILLFOCUS).size(), 1u);
  // WM_SETFOCUS names in wparam the window that lost focus.
  EXPECT_EQ(records_of(b, pw::WM_SETFOCUS)[0].w, a);
  EXPECT_EQ(pw::get_foreground(), b);

  // A press in the inactive window activates it.
  pt::click(a, {5, 5});
  // Clicking inside the inactive a makes it active again, with no explicit set_active call.
  EXPECT_EQ(pw::get_active(), a);
}

TEST_F(WindowTest, ShowingWithoutActivationKeepsTheActiveWindow) {
  handle a = make_window();
  pw::set_active(a);
  pw::create_params params;
  params.class_name = "test_window";
  // WS_POPUP without WS_VISIBLE makes the window start hidden.
  params.style = pw::WS_POPUP;
  handle hidden = pw::create(params);
  created_.push_back(hidden);
  EXPECT_FALSE(pw::is_visible(hidden));
  // show returns the visibility before the call, so it is false when showing here and true when
  // hiding below.
  EXPECT_FALSE(pw::show(hidden, pw::SW_SHOWNA));
  EXPECT_TRUE(pw::is_visible(hidden));
  EXPECT_EQ(pw::get_active(), a);
  EXPECT_EQ(records_of(hidden, pw::WM_SHOWWINDOW).size(), 1u);
  EXPECT_TRUE(pw::show(hidden, pw::SW_HIDE));
  EXPECT_FALSE(pw::is_visible(hidden));
}

// ---- Input from Qt ------------------------------------------------------------------------------

TEST_F(WindowTest, QtMouseEventsBecomeMessagesAndAWindowMayDestroyItselfInItsHandler) {
  handle w = make_window(100, 100, 200, 150);
  // The handler destroys w while the Qt release event is still being delivered to w's widget.
  handlers[w] = [w](unsigned m, pw::wparam, pw::lparam) -> std::optional<pw::result> {
    if (m == pw::WM_LBUTTONUP) pw::destroy(w);
    return std::nullopt;
  };
  // QPointer becomes null when its QWidget is deleted, so the later check can see the deletion
  // without touching a dangling pointer.
  QPointer<QWidget> widget = pw::widget_of(w);
  ASSERT_TRUE(widget);
  const QPointF local(12, 34);
  // The global position is offset by the window's (100,100). The press lists LeftButton as held,
  // and the release lists no buttons held.
  QMouseEvent press(QEvent::MouseButtonPress, local, local + QPointF(100, 100), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, local + QPointF(100, 100), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &release);

  const auto downs = records_of(w, pw::WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(pw::x_of(downs[0].l), 12);
  EXPECT_EQ(pw::y_of(downs[0].l), 34);
  EXPECT_EQ(records_of(w, pw::WM_LBUTTONUP).size(), 1u);
  // The handle stops existing as soon as destroy runs inside the handler, before any pump.
  EXPECT_FALSE(pw::exists(w));
  pw::pump();  // the widget goes once no handler of it runs any more
  EXPECT_TRUE(widget.isNull());
}

TEST_F(WindowTest, QtKeyEventsBecomeKeyAndGbkCharacterMessages) {
  handle w = make_window();
  // Keys go to the focus window, so w gets focus first.
  pw::set_focus(w);
  QWidget* widget = pw::widget_of(w);
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QCoreApplication::sendEvent(widget, &letter);
  // This press has no key code, only text. Its text must arrive as the same two WM_CHAR bytes,
  // 0xD6 and 0xD0, that the injected-input test types.
  QKeyEvent chinese(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("\u4e2d"));
  QCoreApplication::sendEvent(widget, &chinese);
  QKeyEvent escape(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &escape);

  // at(0) throws if no such message was recorded, which fails the test instead of reading past the
  // end.
  EXPECT_EQ(records_of(w, pw::WM_KEYDOWN).at(0).w, static_cast<pw::wparam>('A'));
  EXPECT_EQ(records_of(w, pw::WM_KEYUP).at(0).w, static_cast<pw::wparam>(pw::VK_ESCAPE));
  std::vector<pw::wparam> chars;
  for (const auto& r : records_of(w, pw::WM_CHAR)) chars.push_back(r.w);
  EXPECT_EQ(chars, (std::vector<pw::wparam>{'a', 0xD6, 0xD0}));
}

}  // namespace
}  // namespace window_test
