// Waiting on the UI thread: windows paint and timers fire while input and posted messages wait
// for the handler to return; the busy cursor shows after a while.
#include "window_test_fixture.h"

#include <chrono>
#include <thread>

namespace window_test {
namespace {

// The two ways a handler keeps its windows alive: waiting for another thread, or working long
// on the UI thread itself and letting due paints and timers run now and then.
struct BusyHandler {
  const char* what;
  void (*run)(const std::function<bool()>& done);
};

void wait_for(const std::function<bool()>& done) { pw::wait_until(done); }

void work_long(const std::function<bool()>& done) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    pw::keep_alive();
  }
}

const BusyHandler kBusyHandlers[] = {{"waiting", wait_for}, {"working long", work_long}};

TEST_F(WindowTest, WhileAHandlerIsBusyWindowsPaintAndTimersRunAndInputWaitsInItsOrder) {
  for (const BusyHandler& handler : kBusyHandlers) {
    SCOPED_TRACE(handler.what);
    journal.clear();
    handle w = make_window();
    const std::set<unsigned> queued = {pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP, pw::WM_USER + 1, pw::WM_KEYDOWN};
    int step = 0;
    // Input and a posted message arrive while the handler is busy, and a repaint is asked for.
    pw::set_timer(w, 1, 5, [&](handle, unsigned, std::uintptr_t, std::uint32_t) {
      if (step++ != 0) return;
      pt::click(w, {10, 10});
      pw::post(w, pw::WM_USER + 1, 7);
      pt::key_down(w, 'A');
      pw::invalidate(w);
    });
    // Another thread's send is answered meanwhile.
    handlers[w] = [](unsigned m, pw::wparam wp, pw::lparam) -> std::optional<pw::result> {
      if (m == pw::WM_USER) return static_cast<pw::result>(wp + 1);
      return std::nullopt;
    };
    std::atomic<pw::result> answer{-1};
    std::thread sender([&] {
      answer = pw::send(w, pw::WM_USER, 41);
      pw::wake();
    });
    handler.run([&] { return answer == 42 && step >= 4 && !records_of(w, pw::WM_PAINT).empty(); });
    sender.join();

    EXPECT_EQ(answer, 42);
    EXPECT_GE(step, 4);
    EXPECT_FALSE(records_of(w, pw::WM_PAINT).empty());
    EXPECT_TRUE(messages_of(w, queued).empty()) << "input ran while the handler was busy";

    pw::kill_timer(w, 1);
    pw::pump();
    EXPECT_EQ(messages_of(w, queued),
              (std::vector<unsigned>{pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP, pw::WM_USER + 1, pw::WM_KEYDOWN}));
    pt::key_up(w, 'A');
    handlers.erase(w);
  }
}

// A window that takes presses during a wait (WM_PRESS_WHILE_BUSY answers 1 left of x = 100) gets
// the mouse at once: moves, and a press there with its release. Keys wait; so does a press the
// window does not take, and the press after it, which must not overtake it.
TEST_F(WindowTest, WhileAHandlerIsBusyTheMouseAndThePressesAWindowTakesAreAnswered) {
  for (const BusyHandler& handler : kBusyHandlers) {
    SCOPED_TRACE(handler.what);
    journal.clear();
    handle w = make_window();
    handlers[w] = [](unsigned m, pw::wparam, pw::lparam l) -> std::optional<pw::result> {
      if (m == pw::WM_PRESS_WHILE_BUSY) return pw::x_of(l) < 100 ? 1 : 0;
      return std::nullopt;
    };
    const std::set<unsigned> mouse = {pw::WM_MOUSEMOVE, pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP, pw::WM_KEYDOWN};
    std::vector<unsigned> during;
    int step = 0;
    pw::set_timer(w, 1, 5, [&](handle, unsigned, std::uintptr_t, std::uint32_t) {
      switch (step++) {
        case 0:
          pt::mouse_move(w, {20, 20});
          pt::click(w, {20, 20});
          pt::key_down(w, 'A');
          break;
        case 1:
          during = messages_of(w, mouse);
          pt::key_up(w, 'A');
          pt::click(w, {150, 20});  // not taken
          pt::click(w, {30, 20});   // taken, but behind the press held before it
          break;
        default: break;
      }
    });
    handler.run([&] { return step >= 3; });
    const std::vector<unsigned> after_wait = messages_of(w, mouse);
    pw::kill_timer(w, 1);
    pw::pump();

    EXPECT_EQ(during, (std::vector<unsigned>{pw::WM_MOUSEMOVE, pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP}));
    EXPECT_EQ(after_wait, during);
    const std::vector<unsigned> all = messages_of(w, mouse);
    EXPECT_EQ(std::vector<unsigned>(all.begin() + 3, all.end()),
              (std::vector<unsigned>{pw::WM_KEYDOWN, pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP, pw::WM_LBUTTONDOWN,
                                     pw::WM_LBUTTONUP}));
    handlers.erase(w);
  }
}

TEST_F(WindowTest, TheBusyCursorShowsAfterAWhileAndGoesWhenInputIsTakenAgain) {
  for (const BusyHandler& handler : kBusyHandlers) {
    SCOPED_TRACE(handler.what);
    pw::pump();
    ASSERT_FALSE(pt::busy_cursor_shown());
    const std::uint32_t start = pw::tick_count();
    std::uint32_t shown_after = 0;
    // Looks for the cursor while the handler is busy.
    const auto looker = pw::set_timer(0, 0, 5, [&](auto...) {
      if (shown_after == 0 && pt::busy_cursor_shown()) shown_after = pw::tick_count() - start;
    });
    handler.run([&] { return shown_after != 0; });
    pw::kill_timer(0, looker);
    ASSERT_NE(shown_after, 0u);
    EXPECT_GE(shown_after, 100u);
    // Until the handler has returned and a loop takes input again.
    EXPECT_TRUE(pt::busy_cursor_shown());
    pw::pump();
    EXPECT_FALSE(pt::busy_cursor_shown());
  }
}

TEST_F(WindowTest, AQuitRequestedDuringAWaitIsLeftForTheLoopsOutside) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    pw::post_quit(3);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    done = true;
    pw::wake();
  });
  EXPECT_TRUE(pw::wait_until([&] { return done.load(); }));
  worker.join();
  EXPECT_TRUE(done);
  EXPECT_TRUE(pw::quit_requested());
  EXPECT_EQ(pw::run(), 3);
}

}  // namespace
}  // namespace window_test
