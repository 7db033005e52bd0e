// What the drawn-window samples share: their command-line options and a plain desktop behind
// the window, so that translucency and shadows show.
#pragma once

#include "platform/gfx.h"
#include "platform/window.h"

#include <cstdlib>
#include <cstring>

namespace samples {

inline bool has_flag(int argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) return true;
  }
  return false;
}

// The number after the option; 0 without it.
inline int option_value(int argc, char** argv, const char* name) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
  }
  return 0;
}

// A full-screen plain window with a vertical gradient from `top` to `bottom`.
inline platform::window::handle make_backdrop(const char* class_name, platform::gfx::Argb top,
                                              platform::gfx::Argb bottom) {
  namespace pw = platform::window;
  namespace gfx = platform::gfx;
  pw::class_info info;
  info.name = class_name;
  pw::register_class(info);
  const pw::rect screen = pw::work_area();
  pw::create_params params;
  params.class_name = info.name;
  params.style = pw::WS_POPUP;
  params.x = screen.left;
  params.y = screen.top;
  params.width = screen.width();
  params.height = screen.height();
  const pw::handle backdrop = pw::create(params);
  gfx::Bitmap desk(screen.width(), screen.height());
  gfx::Graphics g(desk);
  const gfx::RectF all{0, 0, float(screen.width()), float(screen.height())};
  g.fill_rect(gfx::Brush::linear(all, top, bottom, gfx::LinearMode::vertical), all);
  pw::show(backdrop, pw::SW_SHOWNOACTIVATE);
  const gfx::PixelView p = desk.pixels();
  pw::present_rect(backdrop, pw::pixel_view{p.pixels, p.width, p.height, p.bytes_per_line},
                   pw::rect{0, 0, p.width, p.height});
  return backdrop;
}

}  // namespace samples
