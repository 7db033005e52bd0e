// The floor under the main window's cost at rest: a layered window of the main window's size
// that changes the ticker's strip 50 times a second and presents only that strip, with nothing
// composed. scripts/at-rest runs it beside the program on the same virtual screen, so that the
// program's CPU time can be read against what any window that changes those pixels at that rate
// costs on this machine (waking up, the event loop, handing the strip to the X server). Once a
// second it prints "<milliseconds> <presentations>" like at_rest_demo.
#include "platform/application.h"
#include "platform/testing.h"
#include "platform/window.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace pw = platform::window;

namespace {

constexpr int width = 503;
constexpr int height = 441;
// Where the ticker label moves: its row of the window.
constexpr pw::rect strip{5, 408, width, 433};

struct Canvas {
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0xFF2060A0u);
  unsigned step = 0;

  [[nodiscard]] pw::pixel_view view() const { return {pixels.data(), width, height, width * 4}; }

  // The strip's pattern moved one pixel to the left, as the ticker moves its text.
  void advance() {
    ++step;
    for (int y = strip.top; y < strip.bottom; ++y) {
      std::uint32_t* row = &pixels[static_cast<std::size_t>(y) * width];
      for (int x = strip.left; x < strip.right; ++x) {
        row[x] =
            ((static_cast<unsigned>(x) + step) / 7 + static_cast<unsigned>(y)) % 3 == 0 ? 0xFFFFFFFFu : 0xFF2060A0u;
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  platform::application::init(argc, argv);
  Canvas canvas;
  pw::class_info info;
  info.name = "AtRestFloor";
  if (!pw::register_class(info)) return 1;
  pw::create_params params;
  params.class_name = info.name;
  params.title = "at rest floor";
  params.style = pw::WS_POPUP;
  params.ex_style = pw::WS_EX_LAYERED;
  params.x = 50;
  params.y = 50;
  params.width = width;
  params.height = height;
  const pw::handle window = pw::create(params);
  if (window == 0) return 1;
  pw::show(window, pw::SW_SHOW);
  (void)pw::present_layered(window, canvas.view());
  pw::set_timer(window, 1, 20, [&canvas](pw::handle w, unsigned, std::uintptr_t, std::uint32_t) {
    canvas.advance();
    (void)pw::present_layered(w, canvas.view(), 255, strip);
  });
  pw::set_timer(window, 2, 1000, [](pw::handle w, unsigned, std::uintptr_t, std::uint32_t) {
    std::printf("%u %d\n", pw::tick_count(), platform::testing::present_count(w));
    std::fflush(stdout);
  });
  const int code = pw::run();
  platform::application::shutdown();
  return code;
}
