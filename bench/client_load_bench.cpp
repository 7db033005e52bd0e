// The resource browser as a user feels it. A category of 10,000 rows loaded into the resource
// list and painted, measured against the same six statements read through the C API alone in
// the same run; the start-up from loading the main window to its first composed frame (the
// opening effect left out); the memory of the client with 10,000 rows listed; the longest time
// without a frame around a click on a large category and around a click while the database
// server hangs, and the ticker's speed.
#include "client/category_loader.h"
#include "client/main_content.h"
#include "client/main_messages.h"
#include "client/main_window.h"
#include "community/direct_community.h"
#include "dui/controls/caption_button.h"
#include "dui/core/frame_window.h"
#include "dui/core/framework.h"
#include "http_test_server.h"
#include "platform/application.h"
#include "platform/testing.h"
#include "screen_strip.h"
#include "silent_relay.h"
#include "support/test_database.h"

#include "raw_category_load.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <utility>
#include <vector>

using namespace client;
using namespace community;

namespace {

constexpr sql::Category kCategory = sql::Category::source_code;

// Dropped before main returns: the data store's per-thread state is gone by the time static
// objects are destroyed.
std::map<int, std::unique_ptr<test_support::ScratchDatabase>> g_databases;

test_support::ScratchDatabase* database_with(int rows) {
  auto& db = g_databases[rows];
  if (!db) {
    db = std::make_unique<test_support::ScratchDatabase>(test_support::ScratchDatabase::Contents::demo);
    if (db->ok()) {
      db->run("DELETE FROM 编程源码;\n");
      db->add_synthetic(kCategory, rows);
    }
  }
  return db->ok() ? db.get() : nullptr;
}

void pump() {
  for (int round = 0; round < 3; ++round) platform::window::pump();
}

// A host window the size of the main window carrying the resource list as the client makes it.
struct ListOnHost {
  ListOnHost() {
    dui::FrameWindowOptions options;
    options.width = 503;
    options.height = 441;
    options.show = true;
    window = dui::create_frame_window(0, "bench", options);
    dui::HostOptions host_options;
    host_options.features = 0;
    if (!host.create(window, host_options)) std::abort();
    list.create(window, 15, 150, 465, 255);
    for (int i = 0; i < 5; ++i) list.insert_column(std::nullopt, "c", i == 4 ? 0 : 90, 0);
    screens.resource_list = &list;
  }
  ~ListOnHost() { platform::window::destroy(window); }
  dui::WindowHandle window = 0;
  dui::Ex_Window host;
  dui::Ex_ListView list;
  BrowserScreens screens;
};

void BM_CategoryLoadToPaintedList(benchmark::State& state) {
  test_support::ScratchDatabase* db = database_with(static_cast<int>(state.range(0)));
  ConnectionPtr connection = db ? db->connect() : nullptr;
  if (!connection) return state.SkipWithError("no test database server");
  DirectCommunity direct(std::move(connection));
  ListOnHost on_host;
  CategoryLoader loader;
  for (auto _ : state) {
    loader.load(kCategory, direct, on_host.screens);
    pump();  // the list paints the rows in view and presents them
  }
  if (on_host.list.row_count() != state.range(0)) state.SkipWithError("the list was not filled");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SixStatementsThroughCApi(benchmark::State& state) {
  test_support::ScratchDatabase* db = database_with(static_cast<int>(state.range(0)));
  if (!db) return state.SkipWithError("no test database server");
  bench_support::category_load_through_c_api(state, *db, kCategory);
}

// Resident memory of this process in kilobytes.
double resident_kb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kb = 0;
      status >> kb;
      return kb;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

StartupOptions startup_options(test_support::ScratchDatabase& db, test_support::HttpTestServer& page) {
  StartupOptions options;
  options.database = {db.server().host, db.server().user, db.server().password, db.name(), db.server().port};
  options.visit_counter.database = options.database;
  options.visit_counter.ip_page_url = page.url("/ip");
  options.show_effect_ms = 0;
  return options;
}

// From loading the main window (the whole start sequence: host, content, connection, visit,
// settings, the first category) to its first composed frame.
void BM_StartUpToFirstFrame(benchmark::State& state) {
  test_support::ScratchDatabase* db = database_with(static_cast<int>(state.range(0)));
  if (!db) return state.SkipWithError("no test database server");
  test_support::HttpTestServer page;
  test_support::HttpReply reply;
  reply.body = "[127.0.0.1]";
  page.serve("/ip", reply);
  client::testing::set_main_message_routine([](std::string_view) {});
  double memory_kb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<MainWindow>(startup_options(*db, page));
    state.ResumeTiming();
    window->load();
    while (platform::testing::present_count(window->form().handle()) == 0) platform::window::pump();
    state.PauseTiming();
    pump();
    memory_kb = resident_kb();
    window.reset();
    state.ResumeTiming();
  }
  state.counters["rows_listed"] = static_cast<double>(state.range(0));
  state.counters["resident_MB"] = memory_kb / 1024.0;
}

// A started main window with the ticker running (real clock), and the longest time between two
// of its frames while the loop runs.
struct RunningMainWindow {
  RunningMainWindow(test_support::ScratchDatabase& db, test_support::HttpTestServer& page)
      : RunningMainWindow(startup_options(db, page)) {}
  explicit RunningMainWindow(const StartupOptions& options) {
    window = std::make_unique<MainWindow>(options);
    window->load();
    run_for(300);
  }
  ~RunningMainWindow() {
    platform::testing::watch_presentations({});
    window.reset();
  }
  platform::window::handle handle() const { return window->form().handle(); }
  void run_for(std::uint32_t ms) {
    const std::uint32_t start = platform::window::tick_count();
    platform::window::set_timer(0, 0, ms, [](platform::window::handle, unsigned, std::uintptr_t id, std::uint32_t) {
      platform::window::kill_timer(0, id);
    });
    platform::window::run_until([&] { return platform::window::tick_count() - start >= ms; });
  }
  // Watches the frames of the main window from now on.
  void watch_frames() {
    longest_gap_ms = 0;
    last_frame = platform::window::tick_count();
    platform::testing::watch_presentations([this](platform::window::handle shown) {
      if (shown != handle()) return;
      const std::uint32_t now = platform::window::tick_count();
      longest_gap_ms = std::max(longest_gap_ms, now - last_frame);
      last_frame = now;
    });
  }
  std::unique_ptr<MainWindow> window;
  std::uint32_t last_frame = 0;
  std::uint32_t longest_gap_ms = 0;
};

test_support::HttpTestServer& ip_page() {
  static test_support::HttpTestServer page;
  test_support::HttpReply reply;
  reply.body = "[127.0.0.1]";
  page.serve("/ip", reply);
  return page;
}

// The longest time the main window shows no new frame (its ticker moves every 20 ms) around a
// click on a category of range(0) rows.
void BM_LongestUiStallOnCategoryClick(benchmark::State& state) {
  test_support::ScratchDatabase* db = database_with(static_cast<int>(state.range(0)));
  if (!db) return state.SkipWithError("no test database server");
  client::testing::set_main_message_routine([](std::string_view) {});
  RunningMainWindow main(*db, ip_page());
  dui::Ex_ImageButton& button = main.window->objects().main_buttons[button_index::source_code];
  std::uint32_t longest = 0;
  for (auto _ : state) {
    main.watch_frames();
    platform::testing::click(main.handle(), {button.left() + 10, button.top() + 10});
    main.run_for(300);
    longest = std::max(longest, main.longest_gap_ms);
  }
  if (main.window->objects().resource_list.row_count() != state.range(0))
    state.SkipWithError("the list was not filled");
  state.counters["longest_stall_ms"] = longest;
}

// The same around a click on a category while the database server has stopped answering: the
// click waits for the time-outs of its statement and of a new session before it tells so.
void BM_LongestUiStallOnClickWithSilentServer(benchmark::State& state) {
  test_support::ScratchDatabase* db = database_with(13);
  if (!db) return state.SkipWithError("no test database server");
  test_support::SilentRelay relay(db->server().host, db->server().port);
  if (!relay.listening()) return state.SkipWithError("no relay");
  bool told = false;
  client::testing::set_main_message_routine([&](std::string_view) { told = true; });
  StartupOptions options = startup_options(*db, ip_page());
  options.database.host = "127.0.0.1";
  options.database.port = relay.port();
  RunningMainWindow main(options);
  relay.silence();
  dui::Ex_ImageButton& button = main.window->objects().main_buttons[button_index::source_code];
  std::uint32_t longest = 0;
  for (auto _ : state) {
    told = false;
    main.watch_frames();
    platform::testing::click(main.handle(), {button.left() + 10, button.top() + 10});
    main.run_for(100);
    longest = std::max(longest, main.longest_gap_ms);
  }
  client::testing::set_main_message_routine([](std::string_view) {});
  if (!told) state.SkipWithError("the click did not tell that the server is unreachable");
  state.counters["longest_stall_ms"] = longest;
}

// The announcement's speed over two seconds of the real clock.
// The announcement's speed on the screen: its strip is read back from the desktop every 100 ms
// for 2 s and the text's shift between two readings found from the pixels alone. The label's
// own movement over the same time is reported beside it.
void BM_TickerSpeed(benchmark::State& state) {
  test_support::ScratchDatabase* db = database_with(13);
  if (!db) return state.SkipWithError("no test database server");
  client::testing::set_main_message_routine([](std::string_view) {});
  RunningMainWindow main(*db, ip_page());
  dui::Ex_Label& ticker = main.window->objects().main_labels[label_index::announcement];
  const test_support::StripRows strip{ticker.top(), ticker.height()};
  double pixels_per_second = 0;
  double label_pixels_per_second = 0;
  for (auto _ : state) {
    ticker.left(5);
    std::vector<std::pair<std::uint32_t, platform::window::pixel_image>> readings;
    const int label_start = ticker.left();
    const std::uintptr_t reader =
        platform::window::set_timer(0, 0, 100, [&](platform::window::handle, unsigned, std::uintptr_t, std::uint32_t) {
          readings.emplace_back(platform::window::tick_count(), platform::testing::screen_pixels(main.handle()));
        });
    const std::uint32_t start = platform::window::tick_count();
    main.run_for(2000);
    platform::window::kill_timer(0, reader);
    const std::uint32_t elapsed = platform::window::tick_count() - start;
    if (readings.size() < 2) return state.SkipWithError("the screen was not read");
    int moved = 0;
    for (std::size_t i = 1; i < readings.size(); ++i) {
      moved += test_support::leftward_shift(readings[i - 1].second, readings[i].second, strip, 40);
    }
    pixels_per_second = moved * 1000.0 / (readings.back().first - readings.front().first);
    label_pixels_per_second = (label_start - ticker.left()) * 1000.0 / elapsed;
  }
  state.counters["px_per_s"] = pixels_per_second;
  state.counters["label_px_per_s"] = label_pixels_per_second;
}

BENCHMARK(BM_CategoryLoadToPaintedList)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SixStatementsThroughCApi)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpToFirstFrame)->Arg(13)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LongestUiStallOnCategoryClick)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LongestUiStallOnClickWithSilentServer)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TickerSpeed)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  platform::application::init(argc, argv);
  dui::install_caption_parts();
  dui::init_framework();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_databases.clear();
  platform::application::shutdown();
  return 0;
}
