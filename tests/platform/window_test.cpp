// The window system: messages across threads, loops, timers, procedures, properties.
#include "window_test_fixture.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace window_test {
namespace {

// ---- Messages across threads ---------------------------------------------------------------

TEST_F(WindowTest, CrossThreadSendAnswersWithTheUiThreadsResultAndPostsKeepTheirOrder) {
  handle w = make_window();
  const auto ui_thread = std::this_thread::get_id();
  std::vector<pw::wparam> posted;
  // The flag starts true, and any handler call made off the UI thread sets it false for good.
  std::atomic<bool> handled_on_ui{true};
  handlers[w] = [&](unsigned m, pw::wparam wp, pw::lparam) -> std::optional<pw::result> {
    if (std::this_thread::get_id() != ui_thread) handled_on_ui = false;
    // The send of 21 is answered 21 * 2 = 42, which the worker stores in answer.
    if (m == pw::WM_USER) return static_cast<pw::result>(wp * 2);
    // Posted values are kept in the order they arrive on the UI thread.
    if (m == pw::WM_USER + 1) posted.push_back(wp);
    return std::nullopt;
  };
  // The handler refers to this test's locals: it goes before they do, not with the window.
  const auto forget_handler = [&](handle*) { handlers.erase(w); };
  // The unique_ptr serves only as a scope guard. Its deleter erases the handler on every exit,
  // including an early return from a failed ASSERT, while posted and the flags still exist.
  const std::unique_ptr<handle, decltype(forget_handler)> handler_guard(&w, forget_handler);

  // -1 marks "not yet answered" and differs from the expected answer.
  std::atomic<pw::result> answer{-1};
  std::atomic<bool> worker_done{false};
  std::thread worker([&] {
    // The worker posts 200 messages and then blocks in send until the UI thread has answered.
    for (pw::wparam i = 0; i < 200; ++i) pw::post(w, pw::WM_USER + 1, i);
    answer = pw::send(w, pw::WM_USER, 21);
    worker_done = true;
    // Waking after setting worker_done lets a waiting UI loop see the flag.
    pw::wake();
  });
  ASSERT_TRUE(run_for([&] { return worker_done.load(); }));
  worker.join();

  EXPECT_EQ(answer, 42);
  EXPECT_TRUE(handled_on_ui);
  ASSERT_EQ(posted.size(), 200u);
  // Each posted value must equal its index, which proves the 200 posts were handled in order.
  for (std::size_t i = 0; i < posted.size(); ++i) EXPECT_EQ(posted[i], i);
}

TEST_F(WindowTest, CrossThreadSendIsAnsweredWhileTheUiThreadRunsAModalLoop) {
  handle main = make_window();
  handle box = make_window(150, 150, 100, 80);
  handlers[main] = [](unsigned m, pw::wparam wp, pw::lparam) -> std::optional<pw::result> {
    // 9 comes back as 10, and the answer is given from inside run_modal's loop.
    if (m == pw::WM_USER) return static_cast<pw::result>(wp + 1);
    return std::nullopt;
  };
  std::atomic<pw::result> answer{-1};
  std::thread worker([&] {
    answer = pw::send(main, pw::WM_USER, 9);
    // The default handling of WM_CLOSE destroys box, which is why run_modal returns true and box
    // no longer exists below.
    pw::post(box, pw::WM_CLOSE);  // ends the modal loop
  });
  EXPECT_TRUE(pw::run_modal(box));
  worker.join();
  EXPECT_EQ(answer, 10);
  EXPECT_FALSE(pw::exists(box));
}

TEST_F(WindowTest, SendingToADestroyedWindowAnswersZero) {
  handle w = make_window();
  handlers[w] = [](unsigned m, pw::wparam, pw::lparam) -> std::optional<pw::result> {
    // A reply of 7 would mean the message reached the handler; 0 below shows it never did.
    if (m == pw::WM_USER) return 7;
    return std::nullopt;
  };
  // The message waits in the queue while the window is destroyed.
  std::atomic<bool> sending{false};
  std::atomic<pw::result> answer{-1};
  std::thread worker([&] {
    sending = true;
    answer = pw::send(w, pw::WM_USER);
    pw::wake();
  });
  while (!sending) std::this_thread::yield();
  // The UI thread neither pumps nor waits while it spins and sleeps, so the send stays unanswered
  // when destroy runs.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  pw::destroy(w);
  // run_for runs until the worker's send returns and answer leaves -1.
  ASSERT_TRUE(run_for([&] { return answer != -1; }));
  worker.join();
  EXPECT_EQ(answer, 0);

  // A send to a handle that is already gone answers 0, and a post to it returns false.
  std::thread late([&] { answer = pw::send(w, pw::WM_USER); });
  late.join();
  EXPECT_EQ(answer, 0);
  EXPECT_FALSE(pw::post(w, pw::WM_USER));
}

// ---- Loops -----------------------------------------------------------------------------------

TEST_F(WindowTest, ModalLoopDropsInputForOtherWindowsButKeepsTheirTimersAndPaints) {
  handle main = make_window(50, 50, 300, 200);
  handle box = make_window(100, 100, 120, 80);
  pw::set_focus(main);
  // Timer 1 on main has no routine, so it reaches main as WM_TIMER messages.
  pw::set_timer(main, 1, 5);
  int step = 0;
  // Runs inside the modal loop: input for both windows and a repaint of the main window; the
  // box closes once the main window has had its paint and a few timer ticks.
  pw::set_timer(box, 2, 5, [&](handle, unsigned, std::uintptr_t, std::uint32_t) {
    // The first tick injects input once. Later ticks close box after main has had a paint and at
    // least three WM_TIMER messages.
    if (step++ == 0) {
      // The journal is cleared here so that only messages from inside the modal loop are counted.
      journal.clear();
      pt::click(main, {10, 10});
      pt::key_down(main, 'A');
      // A posted right-button press counts as input and is dropped for main too, like the injected
      // events.
      pw::post(main, pw::WM_RBUTTONDOWN, 0, 0);
      pt::click(box, {5, 5});
      pw::invalidate(main);
    } else if (!records_of(main, pw::WM_PAINT).empty() && records_of(main, pw::WM_TIMER).size() >= 3) {
      pw::post(box, pw::WM_CLOSE);
    }
  });
  // The 5000 ms thread timer destroys box if the loop never closes it, so a stuck loop ends and
  // the test does not hang. It is killed once the loop returns.
  const auto guard = pw::set_timer(0, 0, 5000, [&](auto...) { pw::destroy(box); });

  EXPECT_TRUE(pw::run_modal(box));
  pw::kill_timer(0, guard);

  const std::set<unsigned> input = {pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP, pw::WM_RBUTTONDOWN, pw::WM_KEYDOWN};
  EXPECT_TRUE(messages_of(main, input).empty());
  // Only box, the modal window, gets its click.
  EXPECT_EQ(messages_of(box, input), (std::vector<unsigned>{pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP}));
  EXPECT_GE(records_of(main, pw::WM_TIMER).size(), 3u);
  EXPECT_FALSE(records_of(main, pw::WM_PAINT).empty());
}

TEST_F(WindowTest, QuitEndsNestedLoopsAndThenTheOuterLoop) {
  handle w = make_window();
  // The flag starts true, so only the nested run_until returning false can make the check below
  // pass.
  bool nested_finished = true;
  pw::set_timer(w, 1, 1, [&](auto...) {
    // Killing the timer first makes the routine run once, and the nested loop does not fire it
    // again.
    pw::kill_timer(w, 1);
    pw::post_quit(3);
    nested_finished = pw::run_until([] { return false; });
  });
  // The quit ends the nested loop, then the outer run, which returns the code 3. The request is
  // consumed: quit_requested is false afterwards.
  EXPECT_EQ(pw::run(), 3);
  EXPECT_FALSE(nested_finished);
  EXPECT_FALSE(pw::quit_requested());
}

// ---- Timers ----------------------------------------------------------------------------------

TEST_F(WindowTest, TimersFireByTheClockWithAndWithoutRoutineAndStopWithTheirWindow) {
  // With the manual clock, time moves only through advance_clock and sleep, so every firing below
  // can be counted exactly.
  pt::use_manual_clock(true);
  handle w = make_window();
  std::vector<std::uint32_t> routine_ticks;
  const std::uint32_t start = pw::tick_count();
  // set_timer on a window returns the id it was given.
  ASSERT_EQ(pw::set_timer(w, 7, 50), 7u);
  ASSERT_EQ(pw::set_timer(w, 8, 30,
                          [&](handle win, unsigned m, std::uintptr_t id, std::uint32_t now) {
                            EXPECT_EQ(win, w);
                            EXPECT_EQ(m, pw::WM_TIMER);
                            EXPECT_EQ(id, 8u);
                            routine_ticks.push_back(now - start);
                          }),
            8u);

  // Within 100 ms, timer 7 (50 ms period) fires at 50 and 100, and timer 8 (30 ms period) fires at
  // 30, 60 and 90.
  pt::advance_clock(100);
  EXPECT_EQ(records_of(w, pw::WM_TIMER).size(), 2u);  // at 50 and 100
  EXPECT_EQ(routine_ticks, (std::vector<std::uint32_t>{30, 60, 90}));
  for (const auto& r : records_of(w, pw::WM_TIMER)) EXPECT_EQ(r.w, 7u);

  // Restarting at 100 moves timer 7 to 150. After 40 ms the clock is at 140 and nothing fires;
  // after 10 more it reaches 150 and the third WM_TIMER arrives.
  pw::set_timer(w, 7, 50);  // the same id restarts: next at 150
  pt::advance_clock(40);
  EXPECT_EQ(records_of(w, pw::WM_TIMER).size(), 2u);
  pt::advance_clock(10);
  EXPECT_EQ(records_of(w, pw::WM_TIMER).size(), 3u);

  pw::destroy(w);
  pt::advance_clock(500);
  EXPECT_EQ(records_of(w, pw::WM_TIMER).size(), 3u);
  // Timer 8 adds ticks at 120 and 150, giving 5 in all; none come after destroy.
  EXPECT_EQ(routine_ticks.size(), 5u);
  EXPECT_FALSE(pw::kill_timer(w, 7));
  // On a destroyed window, kill_timer fails and set_timer returns 0.
  EXPECT_EQ(pw::set_timer(w, 9, 10), 0u);
}

TEST_F(WindowTest, SleepAdvancesTheManualClockAndPumpFiresWhatBecameDue) {
  pt::use_manual_clock(true);
  handle w = make_window();
  const std::uint32_t start = pw::tick_count();
  pw::set_timer(w, 1, 20);
  // sleep moves the clock 20 ms, to the timer's due time, but dispatches nothing; the pump after
  // it delivers the one due WM_TIMER.
  pw::sleep(20);
  EXPECT_EQ(pw::tick_count() - start, 20u);
  EXPECT_TRUE(records_of(w, pw::WM_TIMER).empty());  // a sleeping thread handles no timer
  pw::pump();
  EXPECT_EQ(records_of(w, pw::WM_TIMER).size(), 1u);
}

TEST_F(WindowTest, ThreadTimerNeedsARoutineAndGetsItsOwnId) {
  // A thread timer (window 0) without a routine is refused with 0. With a routine it gets a
  // nonzero id, even though 0 was requested.
  EXPECT_EQ(pw::set_timer(0, 0, 10), 0u);
  const auto id = pw::set_timer(0, 0, 10, [](auto...) {});
  EXPECT_NE(id, 0u);
  EXPECT_TRUE(pw::kill_timer(0, id));
}

// ---- Procedures ------------------------------------------------------------------------------

TEST_F(WindowTest, SubclassedProcedureSeesMessagesFirstAndChainsToTheOldOne) {
  handle w = make_window();
  std::vector<unsigned> seen;
  // old is captured by reference because it is assigned only after set_procedure returns.
  pw::procedure old = pw::set_procedure(w, [&](handle win, unsigned m, pw::wparam wp, pw::lparam lp) -> pw::result {
    seen.push_back(m);
    if (m == pw::WM_USER) return 99;
    return pw::call_procedure(old, win, m, wp, lp);
  });
  ASSERT_TRUE(old);
  EXPECT_EQ(pw::send(w, pw::WM_USER), 99);
  // WM_USER is answered 99 by the new procedure and never reaches the old one, which is where the
  // journal records it.
  EXPECT_TRUE(records_of(w, pw::WM_USER).empty());
  // Text passes through the chain to the default, which stores it; get_text returns the same bytes
  // and one WM_SETTEXT is recorded.
  EXPECT_TRUE(pw::set_text(w, "\xD6\xD0\xCE\xC4"));  // GBK text through the chain to the default
  EXPECT_EQ(pw::get_text(w), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(records_of(w, pw::WM_SETTEXT).size(), 1u);

  // Putting the old procedure back ends the subclass.
  pw::set_procedure(w, old);
  seen.clear();
  pw::send(w, pw::WM_USER + 5);
  // After the old procedure is put back, the lambda sees nothing, and the message is recorded by
  // the old procedure again.
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(records_of(w, pw::WM_USER + 5).size(), 1u);
}

TEST_F(WindowTest, DefaultCloseDestroysTheWindowAndItsOwnedWindows) {
  handle owner = make_window();
  pw::create_params params;
  params.class_name = "test_window";
  params.owner = owner;
  params.style = pw::WS_POPUP | pw::WS_VISIBLE;
  handle owned = pw::create(params);
  ASSERT_NE(owned, 0u);
  // The property exists so the test can show that destroying the window removes it.
  pw::set_property(owner, "Ex_Wnd_Control", 1234);

  pw::post(owner, pw::WM_CLOSE);
  // The posted WM_CLOSE is handled by the default, which destroys owner and, with it, owned.
  ASSERT_TRUE(run_for([&] { return !pw::exists(owner); }));
  EXPECT_FALSE(pw::exists(owned));
  EXPECT_EQ(messages_of(owner, {pw::WM_CLOSE, pw::WM_DESTROY, pw::WM_NCDESTROY}),
            (std::vector<unsigned>{pw::WM_CLOSE, pw::WM_DESTROY, pw::WM_NCDESTROY}));
  EXPECT_EQ(records_of(owned, pw::WM_DESTROY).size(), 1u);
  EXPECT_EQ(pw::get_property(owner, "Ex_Wnd_Control"), 0);
  // A property read and a send on the destroyed window both answer 0.
  EXPECT_EQ(pw::send(owner, pw::WM_USER), 0);
}

TEST_F(WindowTest, CreateFailsForUnknownClassesAndRefusingProcedures) {
  pw::create_params params;
  params.class_name = "no_such_class";
  EXPECT_EQ(pw::create(params), 0u);

  pw::register_class({.name = "refusing", .proc = [](handle w, unsigned m, pw::wparam wp, pw::lparam lp) -> pw::result {
                        // WM_CREATE answered with -1 makes create fail and return 0.
                        return m == pw::WM_CREATE ? -1 : pw::default_procedure(w, m, wp, lp);
                      }});
  params.class_name = "refusing";
  EXPECT_EQ(pw::create(params), 0u);
  pw::class_info again;
  again.name = "refusing";
  // A second registration under the same name fails, and so does one with an empty name.
  EXPECT_FALSE(pw::register_class(again));
  again.name = "";
  EXPECT_FALSE(pw::register_class(again));
}

// ---- Properties ------------------------------------------------------------------------------

TEST_F(WindowTest, PropertiesAreSafeAcrossThreads) {
  handle w = make_window();
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([w, t] {
      const std::string name = "prop" + std::to_string(t);
      for (int i = 1; i <= 2000; ++i) {
        pw::set_property(w, name, i);
        // A thread stops at its first mismatch, so the final check for 2000 catches any lost or
        // mixed-up write.
        if (pw::get_property(w, name) != i) return;
      }
    });
  }
  for (auto& worker : workers) worker.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(pw::get_property(w, "prop" + std::to_string(t)), 2000);
  // remove_property returns the stored value. Removing again, or reading after removal, gives 0.
  // Setting a property on handle 0 fails.
  EXPECT_EQ(pw::remove_property(w, "prop0"), 2000);
  EXPECT_EQ(pw::get_property(w, "prop0"), 0);
  EXPECT_EQ(pw::remove_property(w, "prop0"), 0);
  EXPECT_FALSE(pw::set_property(0, "x", 1));
}

// ---- Calls from the wrong thread -----------------------------------------------------------------

TEST_F(WindowTest, UiThreadOnlyCallsFromOtherThreadsDoNothing) {
  handle w = make_window();
  std::thread worker([&] {
    pw::create_params params;
    params.class_name = "test_window";
    // Every UI-thread-only call made from the worker is refused: create returns 0, destroy and
    // show return false, and set_timer returns 0.
    EXPECT_EQ(pw::create(params), 0u);
    EXPECT_FALSE(pw::destroy(w));
    EXPECT_EQ(pw::set_timer(w, 1, 10), 0u);
    EXPECT_FALSE(pw::show(w, pw::SW_HIDE));
    EXPECT_TRUE(pw::exists(w));
  });
  worker.join();
  // w stays visible because the worker's SW_HIDE was refused.
  EXPECT_TRUE(pw::is_visible(w));
}

}  // namespace
}  // namespace window_test
