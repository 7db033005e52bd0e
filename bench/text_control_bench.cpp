// Caption drawing, which every button repaint pays: plain text, the glow and outline effects,
// and a whole text-control paint (background, picture, caption) on a host.
#include "dui/core/drawing.h"
#include "dui/core/frame_window.h"
#include "dui/core/framework.h"
#include "dui/core/host_window.h"
#include "dui/core/text_control.h"
#include "platform/application.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

namespace pw = platform::window;
namespace gfx = platform::gfx;

// Each iteration clears the same 120 by 30 bitmap and draws one mixed-script caption with
// smoothing and no wrapping, so the three benchmarks differ only in the effect passed to
// draw_text.
void draw_caption(benchmark::State& state, int effect) {
  dui::init_framework();
  gfx::Bitmap bitmap(120, 30);
  gfx::Graphics graphics(bitmap);
  graphics.set_smoothing(true);
  gfx::StringFormat format;
  format.flags = gfx::format_no_wrap;
  for (auto _ : state) {
    graphics.clear(0);
    dui::draw_text(graphics, {10, 7, 100, 16}, std::u16string_view(u"编程源码 Source"), dui::default_font(), 0xFFFFFFFF,
                   format, effect);
  }
}

void BM_DrawTextPlain(benchmark::State& state) { draw_caption(state, dui::text_effect::none); }
void BM_DrawTextGlow(benchmark::State& state) { draw_caption(state, dui::text_effect::glow); }
void BM_DrawTextOutline(benchmark::State& state) { draw_caption(state, dui::text_effect::outline); }
BENCHMARK(BM_DrawTextPlain);
BENCHMARK(BM_DrawTextGlow);
BENCHMARK(BM_DrawTextOutline);

// One frame window, its host and one text control, built once and shared by every iteration of the
// paint benchmark.
struct Scene {
  pw::handle window = 0;
  std::unique_ptr<dui::Ex_Window> host;
  std::unique_ptr<dui::Ex_TextControl> button;
};

Scene& scene() {
  // Built on the first call only; the button gets a glow caption and a 16 by 16 PNG picture, so a
  // paint draws background, picture and caption.
  static Scene s = [] {
    dui::init_framework();
    Scene made;
    made.window = dui::create_frame_window(0, "bench", {.width = 300, .height = 120});
    made.host = std::make_unique<dui::Ex_Window>();
    dui::HostOptions options;
    options.features = 0;
    options.background_colour = 0xB07A3C;
    // Without a host the button has nowhere to paint, so the benchmark aborts instead of timing
    // nothing.
    if (!made.host->create(made.window, options)) std::abort();
    pw::show(made.window, pw::SW_SHOWNORMAL);
    made.button = std::make_unique<dui::Ex_TextControl>();
    made.button->create(made.window, 20, 20, 120, 40, {.text = "编程源码", .text_effect = dui::text_effect::glow});
    gfx::Bitmap picture(16, 16);
    picture.fill(0xFF30A050);
    made.button->image(picture.encode_png());
    made.button->image_gap(4);
    pw::pump();
    return made;
  }();
  return s;
}

// One state change of a button: paint into its bitmap and recompose its area (no transition).
void BM_TextControlPaint(benchmark::State& state) {
  Scene& s = scene();
  int flip = 0;
  // Alternates hover and pressed, so every iteration is a real state change: flip 1 gives hover,
  // flip 0 gives pressed.
  for (auto _ : state) s.button->paint((flip ^= 1) != 0 ? dui::text_state::hover : dui::text_state::pressed, true);
}
BENCHMARK(BM_TextControlPaint);

}  // namespace

int main(int argc, char** argv) {
  // Must run before application::init; overwrite 0 leaves any value already set.
  if (std::getenv("DISPLAY") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  platform::application::init(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Ends without static destructors, so the Scene built by scene() is never torn down.
  std::_Exit(0);
}
