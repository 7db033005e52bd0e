// The control base: bindings, delivery, moving, the tree, composition, hit testing,
// transitions and destruction.
#include "../host_fixture.h"

#include <cstdlib>

namespace dui_test {
namespace {

using dui::Ex_Control;
using dui::RectF;

class ControlTest : public HostFixture {
 protected:
  // Every test here needs a host window for its probe controls to live in.
  void SetUp() override {
    HostFixture::SetUp();
    make_host();
  }
};

// In this test each press runs at most one binding: the first that matches in binding order.
TEST_F(ControlTest, RebindingKeepsThePlaceAndTheDoubleClickBindingMatchesOnlyDoubleClicks) {
  using dui::event::double_click, dui::event::left_down;
  auto c = probe(window, {10, 10, 50, 20});
  std::vector<std::string> calls;
  c->bind_event(double_click,
                Ex_Control::EventHandler([&](Ex_Control*, int, dui::WParam, dui::LParam) { calls.push_back("A"); }));
  c->bind_event(left_down,
                Ex_Control::EventHandler([&](Ex_Control*, int, dui::WParam, dui::LParam) { calls.push_back("B"); }));
  // Replaces A and stays in front of the left_down binding.
  c->bind_event(double_click,
                Ex_Control::EventHandler([&](Ex_Control*, int, dui::WParam, dui::LParam) { calls.push_back("C"); }));

  dui::fire_event(c.get(), left_down, 0, 0);
  // A left_down whose wparam carries double_click_mark matches the double_click binding. Because C
  // sits first, only C runs and B is not called.
  dui::fire_event(c.get(), left_down, dui::event::double_click_mark, 0);
  dui::fire_event(c.get(), double_click, 0, 0);  // the binding-only code itself is never a match

  EXPECT_EQ(calls, (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(c->count(left_down), 2);  // on_event sees both presses as left_down
}

// A ChildEventHandler is called with the parent first and then the part that raised the event. A
// plain EventHandler gets only the control it was bound on.
TEST_F(ControlTest, OnlyHandlersBoundForPartsGetTheParentFirst) {
  auto parent = probe(window, {10, 10, 100, 100});
  auto child = probe(parent.get(), {20, 20, 30, 30});
  auto other_child = probe(parent.get(), {60, 20, 30, 30});
  Ex_Control* got_parent = nullptr;
  Ex_Control* got_control = nullptr;
  Ex_Control* plain = nullptr;
  Ex_Control* plain_child = nullptr;
  child->bind_event(dui::event::click, Ex_Control::ChildEventHandler([&](Ex_Control* p, Ex_Control* c, int code,
                                                                         dui::WParam, dui::LParam lparam) {
                      got_parent = p;
                      got_control = c;
                      EXPECT_EQ(code, dui::event::click);
                      EXPECT_EQ(lparam, 7);
                    }));
  parent->bind_event(dui::event::click,
                     Ex_Control::EventHandler([&](Ex_Control* c, int, dui::WParam, dui::LParam) { plain = c; }));

  // The plain form on a part still gets the part itself first.
  other_child->bind_event(dui::event::click, Ex_Control::EventHandler([&](Ex_Control* c, int, dui::WParam,
                                                                          dui::LParam) { plain_child = c; }));

  // In this case fire_event returns -1, and the lparam of 7 reaches the handler unchanged.
  EXPECT_EQ(dui::fire_event(child.get(), dui::event::click, 0, 7), -1);
  dui::fire_event(parent.get(), dui::event::click, 0, 0);
  dui::fire_event(other_child.get(), dui::event::click, 0, 0);

  EXPECT_EQ(got_parent, parent.get());
  EXPECT_EQ(got_control, child.get());
  EXPECT_EQ(plain, parent.get());
  EXPECT_EQ(plain_child, other_child.get());
  // A null control gets 0 back.
  EXPECT_EQ(dui::fire_event(nullptr, dui::event::click, 0, 0), 0);
}

TEST_F(ControlTest, UnchangedGeometryRaisesNothing) {
  auto c = probe(window, {10, 10, 50, 20});
  // seen is cleared so the creation events do not count. Setting the width, position or bounds to
  // the values already held must then raise nothing.
  c->seen.clear();
  EXPECT_EQ(c->width(50), 50);
  c->move(10, 10, 50, 20);
  c->bounds(RectF{10, 10, 50, 20});
  EXPECT_TRUE(c->seen.empty());

  // A real change raises resized, paint and moved in that order. It also rebuilds the control's
  // bitmap at the new width and keeps the old width of 50 in previous_bounds.
  c->width(60);
  EXPECT_EQ(c->codes({dui::event::resized, dui::event::paint, dui::event::moved}),
            (std::vector<int>{dui::event::resized, dui::event::paint, dui::event::moved}));
  EXPECT_EQ(c->bitmap()->width(), 60);
  EXPECT_FLOAT_EQ(c->previous_bounds().width, 50);
}

TEST_F(ControlTest, DescendantsMoveWithTheirParent) {
  auto parent = probe(window, {10, 10, 200, 200});
  auto child = probe(parent.get(), {20, 30, 50, 50});
  auto grandchild = probe(child.get(), {25, 35, 10, 10});
  // move(20, 15) shifts the parent by (+10, +5). Descendants keep their size and take the same
  // shift in host coordinates: the child goes from (20, 30) to (30, 35), and the grandchild from
  // (25, 35) to (35, 40).
  parent->move(20, 15);

  EXPECT_EQ(child->bounds().x, 30);
  EXPECT_EQ(child->bounds().y, 35);
  EXPECT_EQ(child->bounds().width, 50);
  EXPECT_EQ(grandchild->bounds().x, 35);
  EXPECT_EQ(grandchild->bounds().y, 40);
  EXPECT_EQ(grandchild->previous_bounds().width, 0);  // only the moved control notes its old place
  EXPECT_EQ(parent->previous_bounds().x, 10);
}

TEST_F(ControlTest, TreeLinksFollowZOrderAndParentChanges) {
  auto a = probe(window, {0, 0, 10, 10});
  auto b = probe(window, {0, 0, 10, 10});
  auto only_child = probe(a.get(), {0, 0, 5, 5});
  // Top-level controls are linked in creation order, from first to last.
  EXPECT_EQ(host->first_control(), a.get());
  EXPECT_EQ(host->last_control(), b.get());

  // Moving a lone child in z-order leaves it both the first and the last child.
  only_child->set_z_order(2);
  EXPECT_EQ(a->first_child(), only_child.get());
  EXPECT_EQ(a->last_child(), only_child.get());

  b->set_z_order(2);  // to the bottom
  // With order 2 b becomes the head of the list, so the links read b, then a.
  EXPECT_EQ(host->first_control(), b.get());
  EXPECT_EQ(b->next(), a.get());
  EXPECT_EQ(a->prev(), b.get());
  EXPECT_EQ(host->last_control(), a.get());

  a->set_parent(only_child.get());  // its own subtree: refused
  EXPECT_EQ(a->get_parent(), nullptr);

  b->destroy();
  // With b gone, a child detached to the top level is appended after a, the only top-level control
  // left.
  only_child->set_parent(nullptr);
  EXPECT_EQ(a->first_child(), nullptr);
  EXPECT_EQ(host->first_control(), a.get());
  EXPECT_EQ(host->last_control(), only_child.get());
  EXPECT_EQ(only_child->prev(), a.get());
}

TEST_F(ControlTest, InitTwiceChangesNothingAndAStaleParentCreatesNothing) {
  auto c = probe(window, {0, 0, 10, 10});
  const std::size_t events = c->seen.size();
  // A second init_control on a live control returns that control unchanged. It raises no events
  // and ignores the new rectangle at (5, 5).
  EXPECT_EQ(c->init_control(window, {5, 5, 20, 20}, 2, 1), c.get());
  EXPECT_EQ(c->seen.size(), events);
  EXPECT_EQ(c->bounds().x, 0);

  auto parent = probe(window, {0, 0, 10, 10});
  parent->destroy();
  ProbeControl orphan;
  // A destroyed parent makes create return nullptr without raising any event. A zero window handle
  // does the same.
  EXPECT_EQ(orphan.create(parent.get(), {0, 0, 5, 5}), nullptr);
  EXPECT_FALSE(orphan.is_live());
  EXPECT_TRUE(orphan.seen.empty());
  ProbeControl nowhere;
  EXPECT_EQ(nowhere.create(dui::WindowHandle{0}, {0, 0, 5, 5}), nullptr);
}

TEST_F(ControlTest, DisabledControlIsComposedAtHalfAlphaAndNeverHit) {
  auto c = probe(window, {50, 50, 40, 40}, 0xFFFF0000);
  auto child = probe(c.get(), {60, 60, 10, 10}, 0xFF0000FF);
  c->disabled(1);
  pump();
  const gfx::Argb p = pixel(52, 52);  // red at 127 over white
  EXPECT_NEAR(gfx::red_of(p), 255, 1);
  // Green is the white behind let through at (255 - 127) / 255, which is about 128. Red stays 255
  // because both layers have full red.
  EXPECT_NEAR(gfx::green_of(p), 128, 2);
  // Neither the disabled control nor its enabled child is found by hit testing.
  EXPECT_EQ(dui::hit_test(host->last_control(), 52, 52), nullptr);
  EXPECT_EQ(dui::hit_test(host->last_control(), 62, 62), nullptr);

  c->answers[dui::event::disabled_look] = 0;  // the class draws its own disabled look
  c->invalidate();
  pump();
  EXPECT_EQ(pixel(52, 52), 0xFFFF0000u);

  c->disabled(0);
  EXPECT_EQ(dui::hit_test(host->last_control(), 62, 62), child.get());
  EXPECT_EQ(dui::hit_test(host->last_control(), 52, 52), c.get());
  EXPECT_EQ(dui::hit_test(host->last_control(), 90, 52), nullptr);  // right edge is outside
  c->visible(0);
  pump();
  // Hiding the parent hides its child too: the child is neither hit nor drawn, so the white
  // background shows at (62, 62).
  EXPECT_EQ(dui::hit_test(host->last_control(), 62, 62), nullptr);
  EXPECT_EQ(pixel(62, 62) & 0xFFFFFFu, 0xFFFFFFu);  // the white background
}

TEST_F(ControlTest, CompositionTouchesOnlyTheDirtyRectangle) {
  auto left = probe(window, {20, 20, 40, 40}, 0xFF00FF00);
  auto right = probe(window, {100, 20, 40, 40}, 0xFF00FF00);
  pump();
  left->set_colour(0xFF0000FF);
  right->set_colour(0xFF0000FF);
  // With refresh suspended, repaint updates the controls' images without composing them onto the
  // host. Only an explicit recompose shows the change.
  left->suspend_refresh();
  right->suspend_refresh();
  left->repaint();
  right->repaint();
  // Only the left control's rectangle is recomposed, so the right control still shows green.
  host->recompose(RectF{20, 20, 40, 40}, false);
  EXPECT_EQ(pixel(30, 30), 0xFF0000FFu);
  EXPECT_EQ(pixel(110, 30), 0xFF00FF00u);  // not recomposed yet
}

TEST_F(ControlTest, CrossFadeBlendsTheNewImageInOverFourFrames) {
  // With the manual clock the animation moves only when advance_clock is called.
  platform::testing::use_manual_clock(true);
  auto c = probe(window, {40, 40, 30, 30}, 0xFFFF0000);
  pump();
  // Four frames, 10 ms apart: each frame blends a further quarter of the new image in.
  c->animation_frames(4, 10);
  c->set_colour(0xFF0000FF);
  c->repaint();
  EXPECT_EQ(c->count(dui::event::animation_started), 1);
  EXPECT_EQ(pixel(50, 50), 0xFFFF0000u);  // the first frame comes one interval later

  // Blue after frames 1..3 is 255 * k / 4, cut to a whole number: 63, 127 and 191. Red falls by
  // the same amount.
  for (int expected : {63, 127, 191}) {
    platform::testing::advance_clock(10);
    const gfx::Argb p = pixel(50, 50);
    EXPECT_NEAR(gfx::blue_of(p), expected, 1);
    EXPECT_NEAR(gfx::red_of(p), 255 - expected, 1);
  }
  // The fourth frame shows only the new image, raises animation_finished once and releases the old
  // image.
  platform::testing::advance_clock(10);
  EXPECT_EQ(pixel(50, 50), 0xFF0000FFu);
  EXPECT_EQ(c->count(dui::event::animation_finished), 1);
  EXPECT_EQ(c->previous_image(), nullptr);
  EXPECT_EQ(c->animation_frame(), 4);
}

// After the first of four frames the offset is a quarter of the 40-pixel control: the new
// image covers the 10 pixels it slides in from, the old one the rest, nothing lands outside.
TEST_F(ControlTest, SlidesMoveBothImagesByTheFrameOffset) {
  platform::testing::use_manual_clock(true);
  struct Case {
    int effect;
    int new_x, new_y;  // a pixel of the new image after one frame
    int old_x, old_y;  // a pixel still showing the old image
    int out_x, out_y;  // beyond the side the old image slides out of
  };
  for (const Case& c : {Case{dui::transition::slide_down, 60, 45, 60, 55, 60, 85},
                        Case{dui::transition::slide_up, 60, 75, 60, 65, 60, 35},
                        Case{dui::transition::slide_right, 45, 60, 55, 60, 85, 60},
                        Case{dui::transition::slide_left, 75, 60, 65, 60, 35, 60}}) {
    SCOPED_TRACE(c.effect);
    dui::ControlOptions options;
    options.animation_effect = c.effect;
    // Each pass makes a fresh control at (40, 40), 40 x 40 in size, covering 40..79 on both axes.
    auto control = probe(window, {40, 40, 40, 40}, 0xFFFF0000, options);
    pump();
    control->animation_frames(4, 10);
    control->set_colour(0xFF0000FF);
    control->repaint();
    platform::testing::advance_clock(10);
    EXPECT_EQ(pixel(c.new_x, c.new_y), 0xFF0000FFu);
    EXPECT_EQ(pixel(c.old_x, c.old_y), 0xFFFF0000u);
    // The old image, slid 10 pixels, would reach 85 (or 35), but nothing is drawn past the
    // control's edges at 40 and 80.
    EXPECT_EQ(pixel(c.out_x, c.out_y) & 0xFFFFFFu, 0xFFFFFFu);
    // 30 ms more reaches the fourth frame.
    platform::testing::advance_clock(30);
    EXPECT_EQ(pixel(c.old_x, c.old_y), 0xFF0000FFu);  // the last frame shows only the new image
    // Destroying the control and composing clears the spot, so the next pass starts on white.
    control->destroy();
    pump();
  }
}

TEST_F(ControlTest, DestroyLeavesTheHostWithoutReferences) {
  auto c = probe(window, {20, 20, 40, 40});
  // Hovering and pressing make c the host's hot, focused and pressed control.
  platform::testing::mouse_move(window, {30, 30});
  platform::testing::mouse_down(window, {30, 30});
  pump();
  ASSERT_EQ(host->pressed(), c.get());
  ASSERT_EQ(host->focus(), c.get());
  ASSERT_EQ(host->hot(), c.get());

  // A click is left in the queue, so the test can check that it is dropped once c is destroyed.
  c->post_event(dui::event::click, 0, 0);
  c->destroy();
  EXPECT_EQ(host->pressed(), nullptr);
  EXPECT_EQ(host->button_down(), 0);
  EXPECT_EQ(host->focus(), nullptr);
  EXPECT_EQ(host->hot(), nullptr);
  EXPECT_EQ(c->get_handle(), nullptr);
  c->seen.clear();
  platform::testing::mouse_up(window, {30, 30});
  pump();  // the posted click finds the control gone
  EXPECT_TRUE(c->seen.empty());
  c->destroy();  // twice: nothing

  // A control deleted outright with an event still queued and a class timer running.
  auto d = probe(window, {20, 20, 40, 40});
  d->post_event(dui::event::click, 0, 0);
  // A class timer is armed for d before d is deleted without a call to destroy.
  pw::set_timer(window, wref(d.get()), 1);
  d.reset();
  pump();
  // The timer message names no control of this host. The test passes if none of this crashes.
  pw::send(window, pw::WM_TIMER, 12345, 0);  // not a control of this host
  SUCCEED();
}

TEST_F(ControlTest, DisablingTheFocusedControlDropsTheFocus) {
  auto c = probe(window, {20, 20, 40, 40});
  host->set_focus(c.get(), false);
  ASSERT_EQ(host->focus(), c.get());
  c->seen.clear();
  // Disabling moves the host focus away at once, but the matching events are only posted.
  c->disabled(1);
  EXPECT_EQ(host->focus(), nullptr);
  pump();  // focus lost and mouse leave are posted
  EXPECT_EQ(c->codes({dui::event::focus_lost, dui::event::mouse_leave}),
            (std::vector<int>{dui::event::focus_lost, dui::event::mouse_leave}));
  host->set_focus(c.get(), false);  // a disabled control takes no focus
  EXPECT_EQ(host->focus(), nullptr);
}

TEST_F(ControlTest, PropertiesSendTheirEvents) {
  auto c = probe(window, {20, 20, 40, 40});
  c->seen.clear();
  // Hiding an already hidden control raises hidden only once and raises no shown.
  c->visible(0);
  c->visible(0);
  c->alpha(100);
  c->tag(std::string("x"));
  EXPECT_EQ(c->codes({dui::event::hidden, dui::event::shown, dui::event::alpha_changed}),
            (std::vector<int>{dui::event::hidden, dui::event::alpha_changed}));
  // alpha_changed carries the new alpha in lparam.
  EXPECT_EQ(c->last(dui::event::alpha_changed)->lparam, 100);
  EXPECT_EQ(c->tag(), "x");
  // An alpha above 255 is stored as 255.
  EXPECT_EQ(c->alpha(999), 255);
  c->answers[dui::event::focus_query] = 1;
  // has_focus follows the control's answer to focus_query, here 1, even though the host focus was
  // never set on it.
  EXPECT_TRUE(c->has_focus());
}

}  // namespace
}  // namespace dui_test
