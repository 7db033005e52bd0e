// The Win32 window backend: the program's procedures see messages in the forms the window
// module describes, whichever way they arrive (the system, send from any thread, post).
#include "platform/application.h"
#include "platform/text.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace window = platform::window;
using platform::text::utf8_to_gbk;

namespace {

// One recorded procedure call. `w` is kept so a test can check the wparam that arrived, for
// example 0xD6 for the posted WM_CHAR or the timer id 8.
struct Seen {
  unsigned message;
  window::wparam w;
  std::string text;  // the GBK text of WM_SETTEXT, the creation title of WM_CREATE
};

// Fixture that registers one window class per process and sends that class's procedure calls to
// the running test. SetUp runs before every test, so `class_exists` stops the registration from
// repeating. The procedure captures nothing and finds the test only through the static `current`.
class Win32Window : public ::testing::Test {
 protected:
  // Runs once, before any test of the suite, with an argc of zero and a null argv.
  static void SetUpTestSuite() {
    int argc = 0;
    platform::application::init(argc, nullptr);
  }
  void SetUp() override {
    if (!window::class_exists("Win32TestClass")) {
      window::class_info info;
      info.name = "Win32TestClass";
      info.proc = [](window::handle h, unsigned m, window::wparam w, window::lparam l) -> window::result {
        Win32Window* self = current;
        // Only these seven messages are recorded. Every other message goes to the default
        // procedure unrecorded, so the expected `kinds()` sequences hold only these. A null
        // `current` (between tests) records nothing.
        if (self != nullptr &&
            (m == window::WM_CREATE || m == window::WM_SETTEXT || m == window::WM_CHAR || m == window::WM_TIMER ||
             m == window::WM_USER || m == window::WM_LBUTTONDOWN || m == window::WM_DESTROY)) {
          std::string text;
          // For WM_CREATE the lparam is read as the `create_params` handed to `create`. The
          // recorded text is therefore the GBK title that `make` set.
          if (m == window::WM_CREATE) text = reinterpret_cast<const window::create_params*>(l)->title;
          if (m == window::WM_SETTEXT) text = reinterpret_cast<const char*>(l);
          self->seen.push_back({m, w, text});
          // WM_USER answers twice its wparam and skips the default procedure: a send with 21
          // returns 42.
          if (m == window::WM_USER) return static_cast<window::result>(w * 2);
        }
        return window::default_procedure(h, m, w, l);
      };
      // An ASSERT in SetUp stops this test before `current` is set if the registration fails.
      ASSERT_TRUE(window::register_class(info));
    }
    // Set after registration, so every recorded message lands in this test's own `seen`.
    current = this;
  }
  // Cleared so that a message handled after the test has ended is not recorded into a fixture that
  // is gone.
  void TearDown() override { current = nullptr; }
  window::handle make(std::string_view utf8_title) {
    window::create_params params;
    params.class_name = "Win32TestClass";
    // Titles are converted to GBK because both the procedure's record and `get_text` are compared
    // as GBK bytes.
    params.title = utf8_to_gbk(utf8_title);
    params.width = 200;
    params.height = 120;
    return window::create(params);
  }
  // Message numbers only, in the order the procedure saw them.
  std::vector<unsigned> kinds() const {
    std::vector<unsigned> out;
    for (const Seen& s : seen) out.push_back(s.message);
    return out;
  }
  // `inline` lets the static be defined here without a separate definition outside the class.
  static inline Win32Window* current = nullptr;
  std::vector<Seen> seen;
};

}  // namespace

TEST_F(Win32Window, CreationTextAndDestructionReachTheProcedureInOurForms) {
  // `seen[0]` must already be WM_CREATE when `make` returns, so the procedure gets creation within
  // `create` itself.
  const window::handle h = make("登录");
  ASSERT_NE(h, 0u);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].message, window::WM_CREATE);
  EXPECT_EQ(seen[0].text, utf8_to_gbk("登录"));
  EXPECT_EQ(window::get_text(h), utf8_to_gbk("登录"));
  ASSERT_TRUE(window::set_text(h, utf8_to_gbk("资源社区")));
  EXPECT_EQ(seen.back().text, utf8_to_gbk("资源社区"));
  EXPECT_EQ(window::get_text(h), utf8_to_gbk("资源社区"));
  EXPECT_EQ(window::class_name(h), "Win32TestClass");
  // WM_DESTROY is checked right after `destroy`, so it reaches the procedure before `destroy`
  // returns.
  EXPECT_TRUE(window::destroy(h));
  EXPECT_FALSE(window::exists(h));
  EXPECT_EQ(seen.back().message, window::WM_DESTROY);
}

TEST_F(Win32Window, SendFromAWorkerWaitsForTheUiThreadPostsKeepTheirOrder) {
  const window::handle h = make("w");
  std::atomic<window::result> answer{0};
  std::atomic<bool> done{false};
  // The worker's `send` returns only after the UI thread, busy in `run_until`, has run the
  // procedure. `wake` makes `run_until` test `done` again instead of waiting for another message.
  std::thread worker([&] {
    answer = window::send(h, window::WM_USER, 21, 0);
    done = true;
    window::wake();
  });
  EXPECT_TRUE(window::run_until([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(answer.load(), 42);
  // Cleared so that `kinds()` shows only the two posted messages.
  seen.clear();
  ASSERT_TRUE(window::post(h, window::WM_CHAR, 0xD6));  // posted bytes stay GBK bytes
  ASSERT_TRUE(window::post(h, window::WM_USER, 1));
  // The posted messages must come out in the order they were posted: WM_CHAR, then WM_USER.
  window::pump();
  ASSERT_EQ(kinds(), (std::vector<unsigned>{window::WM_CHAR, window::WM_USER}));
  EXPECT_EQ(seen[0].w, 0xD6u);
  window::destroy(h);
}

TEST_F(Win32Window, TimersFireTheirRoutineOrTheProcedure) {
  const window::handle h = make("t");
  int routine_calls = 0;
  // `set_timer` answers the id it was given. Timer 7 has a routine, which counts its own WM_TIMER.
  // Timer 8 has none, so its WM_TIMER reaches the procedure with wparam 8.
  ASSERT_EQ(window::set_timer(h, 7, 10,
                              [&](window::handle, unsigned m, std::uintptr_t id, std::uint32_t) {
                                if (m == window::WM_TIMER && id == 7) ++routine_calls;
                              }),
            7u);
  ASSERT_EQ(window::set_timer(h, 8, 10), 8u);
  // Passes only once both timers have fired; the predicate is tested again as messages are
  // handled.
  EXPECT_TRUE(window::run_until([&] {
    bool procedure_fired = false;
    for (const Seen& s : seen) procedure_fired = procedure_fired || (s.message == window::WM_TIMER && s.w == 8);
    return routine_calls > 0 && procedure_fired;
  }));
  EXPECT_TRUE(window::kill_timer(h, 7));
  EXPECT_TRUE(window::kill_timer(h, 8));
  window::destroy(h);
}

// Input for other windows is dropped while the modal window is up; what is queued behind the
// message that closes it stays for the loop outside.
TEST_F(Win32Window, ModalLoopDropsInputForOtherWindowsUntilItEnds) {
  // Both windows are made before the clear, so their WM_CREATE entries are not counted.
  const window::handle modal = make("modal");
  const window::handle other = make("other");
  seen.clear();
  // Expected trace of the posted messages. The first click on `other` is input and is dropped.
  // WM_USER on `other` is not input, so it reaches the procedure. The click on `modal` reaches the
  // procedure. WM_CLOSE is not recorded, but it leads to a recorded WM_DESTROY and ends the loop.
  // The last click, with wparam 1, stays queued until `pump`.
  window::post(other, window::WM_LBUTTONDOWN, 0, 0);
  window::post(other, window::WM_USER, 0, 0);
  window::post(modal, window::WM_LBUTTONDOWN, 0, 0);
  window::post(modal, window::WM_CLOSE, 0, 0);
  window::post(other, window::WM_LBUTTONDOWN, 1, 0);
  EXPECT_TRUE(window::run_modal(modal));
  EXPECT_EQ(kinds(), (std::vector<unsigned>{window::WM_USER, window::WM_LBUTTONDOWN, window::WM_DESTROY}));
  window::pump();
  ASSERT_EQ(kinds().size(), 4u);
  EXPECT_EQ(seen.back().message, window::WM_LBUTTONDOWN);
  EXPECT_EQ(seen.back().w, 1u);
  window::destroy(other);
}

// A window closed by a message sent from another thread goes inside the loop's wait for the
// next message: the loop ends then, not when the next input arrives. A window that is gone has
// no loop to run.
TEST_F(Win32Window, ModalLoopEndsWhenItsWindowGoesDuringTheWait) {
  // The 50 ms sleep lets `run_modal` reach its wait before the sent WM_CLOSE arrives. That
  // WM_CLOSE is handled within the wait, and the window is destroyed there.
  const window::handle modal = make("modal");
  std::thread closer([modal] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    window::send(modal, window::WM_CLOSE, 0, 0);
  });
  EXPECT_TRUE(window::run_modal(modal));
  closer.join();
  EXPECT_FALSE(window::exists(modal));
  // A destroyed handle and the handle 0 both return true at once, with no loop.
  EXPECT_TRUE(window::run_modal(modal));
  EXPECT_TRUE(window::run_modal(0));
}

TEST_F(Win32Window, PropertiesAndLayeredPresentation) {
  // A popup with the layered extended style and no title, the kind of window `present_layered`
  // accepts here.
  window::create_params params;
  params.class_name = "Win32TestClass";
  params.style = window::WS_POPUP;
  params.ex_style = window::WS_EX_LAYERED;
  params.width = 4;
  params.height = 4;
  const window::handle h = window::create(params);
  // Properties hold integers under a name. `remove_property` answers the value it removed, and a
  // later `get_property` gives 0.
  ASSERT_TRUE(window::set_property(h, "host", 99));
  EXPECT_EQ(window::get_property(h, "host"), 99);
  EXPECT_EQ(window::remove_property(h, "host"), 99);
  EXPECT_EQ(window::get_property(h, "host"), 0);
  // Sixteen pixels fill the 4 by 4 window.
  std::vector<std::uint32_t> pixels(16, 0x80400000u);
  EXPECT_TRUE(window::present_layered(h, {pixels.data(), 4, 4, 16}));
  const window::handle plain = make("plain");
  // `plain` was made without the layered style, so presenting to it fails.
  EXPECT_FALSE(window::present_layered(plain, {pixels.data(), 4, 4, 16}));
  window::destroy(h);
  window::destroy(plain);
}
