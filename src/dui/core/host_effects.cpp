// Ex_Window show and close animations: fades, zooms, the pop and wipes, played on a
// temporary layered surface while the host is busy. Each frame sleeps through
// platform::window::sleep (a manual test clock advances instead) and lets pending messages run.
#include "dui/core/host_window.h"

#include <algorithm>
#include <cmath>

namespace dui {

namespace pw = platform::window;
namespace gfx = platform::gfx;

namespace {

AnimationObserver& observer() {
  static AnimationObserver o;
  return o;
}

bool is_horizontal_wipe(int effect) {
  return effect == window_effect::wipe_from_left || effect == window_effect::wipe_from_right;
}

// Blends one band of the source (columns or rows [from, to)) at an opacity.
void blend_band(Bitmap& target, const Bitmap& source, bool columns, int from, int to, int opacity) {
  const int limit = columns ? source.width() : source.height();
  from = std::max(0, from);
  to = std::min(limit, to);
  if (to <= from || opacity <= 0) return;
  const gfx::Rect area =
      columns ? gfx::Rect{from, 0, to - from, source.height()} : gfx::Rect{0, from, source.width(), to - from};
  gfx::blend_pixels(target, area.x, area.y, source, area, opacity);
}

// The part of the source on one side of an edge, plus a fringe of up to 100 lines beyond the
// edge whose opacity falls linearly from `opacity` to `fringe_end` of it.
// from_start: the kept part lies before the edge (it grows from the start side).
void blend_with_fringe(Bitmap& target, const Bitmap& source, bool columns, bool from_start, int edge, int opacity,
                       double fringe_end) {
  const int limit = columns ? source.width() : source.height();
  if (from_start) {
    blend_band(target, source, columns, 0, edge, opacity);
  } else {
    blend_band(target, source, columns, limit - edge, limit, opacity);
  }
  for (int j = 0; j < 100; ++j) {
    const double fraction = 1.0 - (1.0 - fringe_end) * (static_cast<double>(j) / 100.0);
    const int line_opacity = static_cast<int>(opacity * fraction);
    const int line = from_start ? edge + j : limit - edge - 1 - j;
    if (line < 0 || line >= limit) break;
    blend_band(target, source, columns, line, line + 1, line_opacity);
  }
}

constexpr int close_steps = 15;
constexpr int pop_close_steps = 20;

// The opacity of one animation frame and how long it stays.
struct FrameLook {
  int alpha = 0;
  unsigned sleep_ms = 0;
};

// The pop: the picture swells by up to 5 pixels, then shrinks 2 pixels a step while it fades.
FrameLook draw_pop_frame(Bitmap& frame, const Bitmap& source, int step) {
  const int alpha = 255 - 12 * step;
  const float w = float(source.width()), h = float(source.height());
  const float grow = 1.5f * static_cast<float>(step);
  Graphics g(frame);
  if (grow <= 5) {
    g.draw_image(source, RectF{-grow / 2, -grow / 2, w + grow, h + grow}, alpha / 255.0f);
  } else {
    const float shrink = 2.0f * static_cast<float>(step - 3);  // 2 at the first step past the swell
    const float half = shrink / 2;
    g.draw_image(source, RectF{half - 5, half - 5, w + 10 - shrink, h + 10 - shrink}, alpha / 255.0f);
  }
  return {alpha, static_cast<unsigned>(std::max(16 - step, 10))};
}

// A closing wipe: the remaining part sits on the far side of the moving edge; its nearest 100
// lines fade.
void draw_closing_wipe(Bitmap& frame, const Bitmap& source, int effect, int step, int alpha) {
  const bool columns = is_horizontal_wipe(effect);
  const int limit = columns ? source.width() : source.height();
  const int gone = step * (limit / close_steps);
  const bool remaining_at_end = effect == window_effect::wipe_from_left || effect == window_effect::wipe_from_top;
  const int kept = std::max(0, limit - gone);
  if (remaining_at_end) {
    blend_band(frame, source, columns, gone + 100, limit, alpha);
    for (int j = 0; j < 100 && j < kept; ++j) {
      blend_band(frame, source, columns, gone + j, gone + j + 1, alpha * j / 100);
    }
  } else {
    blend_band(frame, source, columns, 0, kept - 100, alpha);
    for (int j = 0; j < 100 && j < kept; ++j) {
      blend_band(frame, source, columns, kept - 1 - j, kept - j, alpha * j / 100);
    }
  }
}

constexpr int show_steps = 10;

// Draws one step (1-based) of a show effect into the cleared frame. `window` is the window's
// size, which the zoom and the wipes follow; `step_sleep` is the pause of the fade and wipes.
FrameLook draw_show_frame(Bitmap& frame, const Bitmap& source, gfx::Size window, int effect, int step,
                          unsigned step_sleep) {
  const int alpha = 25 * (step - 1);
  const int w = window.width, h = window.height;
  if (effect == window_effect::fade) {
    gfx::blend_pixels(frame, 0, 0, source, gfx::Rect{0, 0, source.width(), source.height()}, alpha);
    return {alpha, step_sleep};
  }
  if (effect == window_effect::zoom) {
    const int sx = static_cast<int>(w * 0.1 / show_steps), sy = static_cast<int>(h * 0.1 / show_steps);
    const int k = show_steps - step;
    Graphics g(frame);
    g.set_interpolation(gfx::Interpolation::bilinear);
    g.draw_image(source, RectF{float(k * sx), float(k * sy), float(w - 2 * k * sx), float(h - 2 * k * sy)},
                 static_cast<float>(alpha) / 255.0f);
    return {alpha, static_cast<unsigned>(std::min(10, 11 - step))};
  }
  const bool columns = is_horizontal_wipe(effect);
  const int line_step = (columns ? w : h) / show_steps;
  const bool from_start = effect == window_effect::wipe_from_left || effect == window_effect::wipe_from_top;
  blend_with_fringe(frame, source, columns, from_start, (step - 1) * line_step, alpha, 0.01);
  return {alpha, step_sleep};
}

// Draws one step (1-based) of a close effect into the cleared frame.
FrameLook draw_close_frame(Bitmap& frame, const Bitmap& source, int effect, int step) {
  if (effect == window_effect::pop) return draw_pop_frame(frame, source, step);
  const int alpha = 255 - 17 * step;
  const int w = source.width(), h = source.height();
  if (effect == window_effect::fade) {
    gfx::blend_pixels(frame, 0, 0, source, gfx::Rect{0, 0, w, h}, alpha);
    return {alpha, 10};
  }
  if (effect == window_effect::zoom) {
    const int ix = (step - 1) * static_cast<int>(w * 0.1 / close_steps);
    const int iy = (step - 1) * static_cast<int>(h * 0.1 / close_steps);
    Graphics g(frame);
    g.draw_image(source, RectF{float(ix), float(iy), float(w - 2 * ix), float(h - 2 * iy)}, alpha / 255.0f);
    return {alpha, static_cast<unsigned>(std::max(13 - step, 1))};
  }
  draw_closing_wipe(frame, source, effect, step, alpha);
  return {alpha, 8};
}

}  // namespace

void set_animation_observer(AnimationObserver o) { observer() = std::move(o); }

// Presents one frame, waits and lets pending messages run. False when those messages took the
// window away (a menu closed while it wipes in): the animation then stops.
bool Ex_Window::show_frame(Bitmap& frame, int step, int alpha, unsigned sleep_ms, bool closing, int effect) {
  present_whole(frame);
  if (observer()) observer()(AnimationFrame{closing, effect, step, alpha, sleep_ms});
  if (sleep_ms > 0) pw::sleep(sleep_ms);
  pw::pump();
  return window_ != 0;
}

void Ex_Window::play_show_effect(int effect, int duration_ms) {
  if (window_ == 0 || buffer_.is_null()) return;
  const pw::rect area = pw::window_rect(window_);
  const int w = area.width(), h = area.height();
  const bool was_layered = window_alpha_ != -1;
  if (!was_layered) {
    pw::set_style(window_, pw::GWL_EXSTYLE, pw::get_style(window_, pw::GWL_EXSTYLE) | pw::WS_EX_LAYERED);
    if (corner_radius_ != 1) apply_window_region();
  }
  busy_ = 1;
  Bitmap frame(std::max(1, w), std::max(1, h));
  present_whole(frame);
  pw::show(window_, pw::SW_SHOWNORMAL);
  const unsigned step_sleep = static_cast<unsigned>(std::max(0, duration_ms / 10));
  for (int i = 1; i <= show_steps; ++i) {
    frame.fill(0);
    const FrameLook look = draw_show_frame(frame, buffer_, {w, h}, effect, i, step_sleep);
    if (!show_frame(frame, i, look.alpha, look.sleep_ms, false, effect)) return;
  }
  present_whole(buffer_);
  if (!was_layered) {
    pw::set_style(window_, pw::GWL_EXSTYLE, pw::get_style(window_, pw::GWL_EXSTYLE) & ~pw::WS_EX_LAYERED);
  }
  leave_busy();
}

void Ex_Window::play_close_effect() {
  if (close_effect_ == window_effect::none || window_ == 0 || buffer_.is_null()) return;
  const int effect = close_effect_;
  Bitmap frame = buffer_.clone_area(gfx::Rect{0, 0, buffer_.width(), buffer_.height()});
  if (window_alpha_ == -1) {
    pw::set_style(window_, pw::GWL_EXSTYLE, pw::get_style(window_, pw::GWL_EXSTYLE) | pw::WS_EX_LAYERED);
  }
  present_whole(frame);
  busy_ = 1;
  const int steps = effect == window_effect::pop ? pop_close_steps : close_steps;
  for (int i = 1; i <= steps; ++i) {
    frame.fill(0);
    const FrameLook look = draw_close_frame(frame, buffer_, effect, i);
    if (!show_frame(frame, i, look.alpha, look.sleep_ms, true, effect)) return;
  }
  frame.fill(0);
  present_whole(frame);
  busy_ = 0;
}

}  // namespace dui
