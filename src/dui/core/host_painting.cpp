// Ex_Window painting: surfaces, the background (skin, shape, frame lines, shadow, edge fade),
// the redraw queue, recomposition and presentation of rectangles, WM_PAINT and the fade-in.
#include "dui/core/host_window.h"

#include "dui/core/drawing.h"
#include "dui/core/framework.h"
#include "dui/core/image.h"
#include "platform/application.h"

#include <algorithm>
#include <cmath>

namespace dui {

namespace pw = platform::window;
namespace gfx = platform::gfx;

namespace {

// Only the pointer and geometry are passed to the platform; no pixels are copied here.
pw::pixel_view view_of(const Bitmap& bitmap) {
  const gfx::PixelView p = bitmap.pixels();
  return pw::pixel_view{p.pixels, p.width, p.height, p.bytes_per_line};
}

// The whole pixels a float rectangle touches, cut to the bitmap.
gfx::Rect covered_pixels(const RectF& r, int width, int height) {
  // Floors the start and ceils the end: r = {1.5, 2.25, 3, 1} gives left 1, top 2, right 5, bottom
  // 4, so {1, 2, 4, 2}.
  const int left = std::max(0, static_cast<int>(std::floor(r.x)));
  const int top = std::max(0, static_cast<int>(std::floor(r.y)));
  const int right = std::min(width, static_cast<int>(std::ceil(r.x + r.width)));
  const int bottom = std::min(height, static_cast<int>(std::ceil(r.y + r.height)));
  // Clamped to zero, so a rectangle wholly outside the bitmap gives an empty one, which callers
  // test.
  return gfx::Rect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// The smallest rectangle holding both; an empty side is ignored, so a running union can start from
// an empty rectangle.
gfx::Rect bounds_of(const gfx::Rect& a, const gfx::Rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  return gfx::Rect{left, top, std::max(a.right(), b.right()) - left, std::max(a.bottom(), b.bottom()) - top};
}

RectF to_rectf(const gfx::Rect& r) {
  return RectF{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
               static_cast<float>(r.height)};
}

void prepare(Graphics& graphics) {
  graphics.set_smoothing(true);
  graphics.set_text_hint(gfx::TextHint::antialias_grid_fit);
}

// One process-wide surface with its Graphics, shared by helpers that need temporary pixels.
struct Scratch {
  Bitmap bitmap;
  std::unique_ptr<Graphics> graphics;
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

}  // namespace

// ---- Shared scratch surface ----

void ensure_scratch(int width, int height) {
  Scratch& s = scratch();
  if (!s.bitmap.is_null() && width <= s.bitmap.width() && height <= s.bitmap.height()) return;
  // Each side grows to the larger of the request and the current size, never shrinking: asking for
  // 200×50 with 100×80 allocated gives 200×80.
  const int w = std::max({width, s.bitmap.width(), 1});
  const int h = std::max({height, s.bitmap.height(), 1});
  // The Graphics is released before the bitmap it draws on is replaced; a Graphics reference from
  // scratch_graphics does not outlive a growth, since a new object is made.
  s.graphics.reset();
  s.bitmap = Bitmap(w, h);
  s.graphics = std::make_unique<Graphics>(s.bitmap);
  prepare(*s.graphics);
}

Bitmap& scratch_bitmap() {
  // Makes sure a surface exists, at least 1×1, without shrinking a larger one.
  ensure_scratch(1, 1);
  return scratch().bitmap;
}

Graphics& scratch_graphics() {
  ensure_scratch(1, 1);
  return *scratch().graphics;
}

Colour average_colour(const Bitmap& image) {
  if (image.is_null()) return 0;
  const gfx::PixelView p = image.pixels();
  // 64-bit sums keep large images from overflowing the channel totals.
  std::uint64_t red = 0, green = 0, blue = 0;
  for (int y = 0; y < p.height; ++y) {
    const std::uint32_t* row = p.row(y);
    for (int x = 0; x < p.width; ++x) {
      red += (row[x] >> 16) & 0xFF;
      green += (row[x] >> 8) & 0xFF;
      blue += row[x] & 0xFF;
    }
  }
  const std::uint64_t count = static_cast<std::uint64_t>(p.width) * static_cast<std::uint64_t>(p.height);
  // A bitmap with no pixels gives 0 instead of dividing by zero.
  if (count == 0) return 0;
  // The result has red in the low byte and blue in bits 16–23, the reverse of the pixel layout: an
  // average pixel of 0xFF102030 gives 0x302010.
  return static_cast<Colour>((red / count) | ((green / count) << 8) | ((blue / count) << 16));
}

bool set_blur(WindowHandle, int, int, int, int, int, int, int) { return false; }

// ---- Surfaces ----

void Ex_Window::make_surfaces() {
  buffer_graphics_.reset();
  // Both sides are at least 1, so a zero-sized window still gets valid surfaces.
  buffer_ = Bitmap(std::max(1, width_), std::max(1, height_));
  buffer_graphics_ = std::make_unique<Graphics>(buffer_);
  prepare(*buffer_graphics_);
  background_ = Bitmap(std::max(1, width_), std::max(1, height_));
  // The new buffer has never been shown, so the next layered update sends it whole.
  unpresented_whole_ = true;
}

// ---- Recomposition and presentation ----

void Ex_Window::invalidate_rect(const RectF& rect, int mode) {
  platform::application::expect_ui_thread("Ex_Window::invalidate_rect");
  redraw_queue_.add(rect, mode);
}

void Ex_Window::set_composition_clip(Graphics& graphics, const RectF& rect) {
  if (clip_region_) {
    // A rectangle whose corner pixels all lie inside the rounded shape lies inside it
    // entirely: the cheap rectangular clip is then the same clip.
    const float l = rect.x + 0.5f, t = rect.y + 0.5f;
    const float r = rect.x + rect.width - 0.5f, b = rect.y + rect.height - 0.5f;
    const platform::gfx::Region& shape = *clip_region_;
    if (!(shape.contains(l, t) && shape.contains(r, t) && shape.contains(l, b) && shape.contains(r, b))) {
      // Replace then intersect leaves the clip as the shape cut down to the rectangle.
      graphics.set_clip(shape, gfx::CombineMode::replace);
      graphics.set_clip(rect, gfx::CombineMode::intersect);
      return;
    }
  }
  graphics.set_clip(rect, gfx::CombineMode::replace);
}

void Ex_Window::recompose(const RectF& rect, bool present_now) {
  platform::application::expect_ui_thread("Ex_Window::recompose");
  // Nothing is composed while busy or before the buffer graphics exist.
  if (busy_ != 0 || !buffer_graphics_ || window_ == 0) return;
  // Copying uses whole pixels, while the clip keeps the exact float rectangle.
  const gfx::Rect pixels = covered_pixels(rect, buffer_.width(), buffer_.height());
  if (pixels.empty()) return;
  Graphics& g = *buffer_graphics_;
  set_composition_clip(g, rect);
  // The background is restored under the area first, so controls draw over a clean copy.
  gfx::copy_pixels(buffer_, pixels.x, pixels.y, background_, pixels);
  compose_controls(*this, first_control_, rect, g);
  lift_clip(g);
  // The area joins the unpresented bounds, which update_layered sends as the dirty rectangle.
  unpresented_ = bounds_of(unpresented_, pixels);
  if (present_now) present_rect(to_rectf(pixels));
}

void Ex_Window::present_rect(const RectF& rect) {
  if (busy_ != 0 || window_ == 0) return;
  // A layered window ignores the rectangle and presents all unpresented bounds at once.
  if (window_alpha_ != -1) {
    update_layered();
    return;
  }
  const gfx::Rect p = covered_pixels(rect, buffer_.width(), buffer_.height());
  if (p.empty()) return;
  // pw::rect takes left, top, right and bottom, not width and height.
  pw::present_rect(window_, view_of(buffer_), pw::rect{p.x, p.y, p.x + p.width, p.y + p.height});
}

void Ex_Window::update_layered() {
  if (window_ == 0 || buffer_.is_null()) return;
  // An empty optional sends the whole buffer, as after new surfaces or a whole-frame present.
  std::optional<pw::rect> dirty;
  if (!unpresented_whole_) {
    dirty = pw::rect{unpresented_.x, unpresented_.y, unpresented_.right(), unpresented_.bottom()};
  }
  // A constant 255 leaves all transparency to the buffer's own alpha values, such as those
  // apply_window_opacity writes.
  pw::present_layered(window_, view_of(buffer_), 255, dirty);
  unpresented_ = gfx::Rect{};
  unpresented_whole_ = false;
}

void Ex_Window::present_whole(const Bitmap& frame) {
  pw::present_layered(window_, view_of(frame));
  unpresented_ = gfx::Rect{};
  // After any bitmap other than the buffer is shown (an animation or fade frame), the screen no
  // longer matches the buffer, so the next update_layered sends it whole.
  unpresented_whole_ = &frame != &buffer_;
}

void Ex_Window::present(std::optional<RectF> rect) {
  // No rectangle means the whole window.
  present_rect(rect.value_or(RectF{0, 0, static_cast<float>(width_), static_cast<float>(height_)}));
}

void Ex_Window::paint_window() {
  if (busy_ != 0 || window_ == 0 || buffer_.is_null()) return;
  if (window_alpha_ != -1) {
    update_layered();
  } else {
    // A window that is not layered always repaints the whole buffer here.
    pw::present_rect(window_, view_of(buffer_), pw::rect{0, 0, buffer_.width(), buffer_.height()});
  }
}

void Ex_Window::leave_busy() {
  // busy_ is cleared first, otherwise recompose would skip every deferred rectangle; the list is
  // swapped out so the member is empty while they replay.
  busy_ = 0;
  std::vector<RectF> pending;
  pending.swap(deferred_);
  for (const RectF& rect : pending) recompose(rect, true);
}

// ---- Background ----

void Ex_Window::take_background_source(std::optional<std::string>& image_bytes, std::optional<Colour> colour) {
  // Another host named by background_source_ lends its image and colour; a handle that no longer
  // exists, or that names this window, falls through to the arguments.
  Ex_Window* source = background_source_ != 0 && pw::exists(background_source_) ? host_of(background_source_) : nullptr;
  if (source != nullptr && source != this) {
    // Copying the shared pointer shares the bitmap instead of loading it again.
    background_image_ = source->background_image_;
    background_colour_ = source->background_colour_;
    return;
  }
  if (image_bytes) {
    background_image_.reset();
    const Image image = load_image(*image_bytes);
    if (!image.is_null()) background_image_ = std::make_shared<const Bitmap>(image.bitmap());
    // The colour defaults to the image's average (0 when loading failed), so areas the image
    // leaves uncovered match it.
    background_colour_ = background_image_ ? average_colour(*background_image_) : 0;
  }
  // A colour of -1 means none given; any other colour overrides the average.
  if (colour && *colour != -1) background_colour_ = *colour;
}

void Ex_Window::set_background(std::optional<std::string> image_bytes, std::optional<Colour> colour, int mode,
                               bool notify_controls) {
  if (window_ == 0 || !buffer_graphics_) return;
  // busy_ blocks recompose and presentation while the whole surface is rebuilt.
  busy_ = 1;
  unpresented_whole_ = true;
  take_background_source(image_bytes, colour);
  // The current picture is kept before repainting, so the fade can blend from the old picture to
  // the new one.
  if (mode == background_mode::fade_in) fade_ = buffer_.clone_area(gfx::Rect{0, 0, buffer_.width(), buffer_.height()});
  paint_background();
  Graphics& g = *buffer_graphics_;
  // The freshly painted buffer is copied into background_, which recompose later copies back under
  // each area.
  gfx::copy_pixels(background_, 0, 0, buffer_, gfx::Rect{0, 0, buffer_.width(), buffer_.height()});
  if (corner_radius_ != 1) {
    make_clip_region();
    // Controls are clipped to the inner rounded shape, one pixel inside the painted one.
    g.set_clip(*clip_region_);
  } else {
    clip_region_.reset();
  }
  layout_caption();
  compose_all(first_control_, g, notify_controls);
  lift_clip(g);
  deferred_.clear();  // the whole tree was just composed
  leave_busy();
  if (blur_behind_ != 0 && window_alpha_ != -1)
    set_blur(window_, 6, 6, width_ - 5, height_ - 5, 6, corner_radius_, window_alpha_);
  if (mode == background_mode::present) {
    present();
  } else if (mode == background_mode::fade_in) {
    start_fade_in();
  }
}

void Ex_Window::paint_background() {
  Graphics& g = *buffer_graphics_;
  lift_clip(g);
  // Cleared to transparent, so pixels outside the shape stay clear on a layered window.
  g.clear(0);
  if (corner_radius_ == 1) {
    paint_skin_only();
  } else {
    paint_shaped();
  }
  // The host's hook draws after the skin or shape and before the frame lines and shadow.
  if (on_background_) on_background_(window_, g, width_, height_);
  if (corner_radius_ != 1) {
    draw_frame_lines();
    lift_clip(g);
    // A window that is not layered is cut to shape by a window region; a layered one gets a drawn
    // shadow in its transparent margin instead, when the shadow feature is on.
    if (window_alpha_ == -1) {
      apply_window_region();
    } else if ((features_ & feature::shadow) != 0) {
      draw_shadow();
    }
  }
}

void Ex_Window::paint_skin_only() {
  if (!background_image_) return;
  Graphics& g = *buffer_graphics_;
  // Without a nine-grid the image is drawn at its own size from the origin, with no scaling.
  if (nine_grid_.empty()) {
    g.draw_image(*background_image_, 0, 0);
  } else {
    const gfx::Rect centre{nine_grid_.left, nine_grid_.top, nine_grid_.right - nine_grid_.left,
                           nine_grid_.bottom - nine_grid_.top};
    draw_nine_grid(g, *background_image_, RectF{0, 0, float(width_), float(height_)}, centre);
  }
}

void Ex_Window::paint_shaped() {
  Graphics& g = *buffer_graphics_;
  // corner_radius_ 0 gives square corners; any other value except 1, which paint_background routes
  // to the skin, gives radius 4.
  const int corner = corner_radius_ == 0 ? 0 : 4;
  const gfx::Region shape = gfx::Region::from_round_rect(6, 6, width_ - 6 + 1, height_ - 6 + 1, corner, corner);
  g.set_clip(shape);
  // The buffer was just cleared, so filling the shape equals clearing inside the clip.
  if (!background_image_) {
    // Without an image the fill carries the window alpha directly; with one, the fill is opaque
    // and the opacity is applied after the image is drawn.
    g.fill_region(gfx::Brush::solid(to_argb(background_colour_, window_alpha_ == -1 ? 255 : window_alpha_)), shape);
    return;
  }
  g.fill_region(gfx::Brush::solid(to_argb(background_colour_, 255)), shape);
  paint_image_layer();
  if (window_alpha_ != -1) apply_window_opacity();
}

void Ex_Window::paint_image_layer() {
  Graphics& g = *buffer_graphics_;
  const Bitmap& image = *background_image_;
  const float iw = static_cast<float>(image.width());
  const float ih = static_cast<float>(image.height());
  const RectF inner{5, 5, static_cast<float>(width_ - 10), static_cast<float>(height_ - 10)};
  // Placement 1 stretches the image into the inner area, 2 centres it at its own size, and any
  // other value puts it at (5, 5) at its own size.
  switch (image_placement_) {
    case 1: g.draw_image(image, inner); break;
    case 2: {
      const float x = std::floor((static_cast<float>(width_) - iw) / 2);
      const float y = std::floor((static_cast<float>(height_) - ih) / 2);
      g.draw_image(image, x, y);
      if (image_frame_ != 0) fade_image_edges(RectF{x - 1, y - 1, iw + 1, ih + 1}, true);
      break;
    }
    default:
      g.draw_image(image, 5, 5);
      if (image_frame_ != 0) fade_image_edges(RectF{5, 5, iw, ih}, false);
      break;
  }
}

void Ex_Window::fade_image_edges(const RectF& image_rect, bool all_sides) {
  Graphics& g = *buffer_graphics_;
  const RectF r{image_rect.x + 6, image_rect.y + 6, image_rect.width, image_rect.height};
  // Each fade band is half the image side, at most 100: a 150-pixel-tall image gets 75-pixel top
  // and bottom bands.
  const float vertical_band = r.height / 2 <= 100 ? r.height / 2 : 100;
  const float horizontal_band = r.width / 2 <= 100 ? r.width / 2 : 100;
  // An image with no width or height gets no fade.
  if (vertical_band <= 0 || horizontal_band <= 0) return;
  const gfx::Argb solid = to_argb(background_colour_, 255);
  const gfx::Argb clear = to_argb(background_colour_, 0);
  const RectF bottom{r.x - 6, r.bottom() - vertical_band, r.width + 6, vertical_band};
  g.fill_rect(gfx::Brush::linear(bottom, clear, solid, gfx::LinearMode::vertical, gfx::WrapMode::clamp), bottom);
  const RectF right{r.right() - horizontal_band, r.y - 6, horizontal_band, r.height + 6};
  g.fill_rect(gfx::Brush::linear(right, clear, solid, gfx::LinearMode::horizontal, gfx::WrapMode::clamp), right);
  // The placement at (5, 5) fades only the bottom and right edges; the centred placement fades all
  // four.
  if (!all_sides) return;
  const RectF top{r.x - 6, r.y - 6, r.width + 6, vertical_band};
  g.fill_rect(gfx::Brush::linear(top, solid, clear, gfx::LinearMode::vertical, gfx::WrapMode::clamp), top);
  const RectF left{r.x - 6, r.y - 6, horizontal_band, r.height + 6};
  g.fill_rect(gfx::Brush::linear(left, solid, clear, gfx::LinearMode::horizontal, gfx::WrapMode::clamp), left);
}

// The painted shape takes the window's opacity: every pixel inside the shape is scaled by
// window_alpha / 255 (the shape is opaque there, so its alpha becomes window_alpha exactly).
void Ex_Window::apply_window_opacity() {
  const int opacity = std::clamp(window_alpha_, 0, 255);
  const int corner = corner_radius_ == 0 ? 0 : 4;
  const gfx::Region shape = gfx::Region::from_round_rect(6, 6, width_ - 6 + 1, height_ - 6 + 1, corner, corner);
  gfx::MutablePixelView p = buffer_.mutable_pixels();
  // Only pixels inside the shape are scaled; the margin outside keeps its values.
  for (const gfx::Rect& area : shape.rects()) {
    const int x0 = std::max(0, area.x), x1 = std::min(p.width, area.right());
    const int y0 = std::max(0, area.y), y1 = std::min(p.height, area.bottom());
    for (int y = y0; y < y1; ++y) {
      std::uint32_t* row = p.row(y);
      for (int x = x0; x < x1; ++x) {
        const std::uint32_t c = row[x] | 0xFF000000u;  // the colour without its alpha
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          const std::uint32_t channel = (c >> shift) & 0xFF;
          // Each channel, alpha included, is scaled with rounding: 200 at opacity 128 gives (25600
          // + 127) / 255 = 100, and the alpha 255 becomes 128 exactly.
          out |= ((channel * static_cast<std::uint32_t>(opacity) + 127) / 255) << shift;
        }
        row[x] = out;
      }
    }
  }
}

void Ex_Window::draw_frame_lines() {
  Graphics& g = *buffer_graphics_;
  const bool square = corner_radius_ == 0;
  const RectF outer{6, 6, static_cast<float>(width_ - 12), static_cast<float>(height_ - 12)};
  const RectF inner{7, 7, static_cast<float>(width_ - 14), static_cast<float>(height_ - 14)};
  // Two one-pixel lines: a darker outer one and a translucent white one a pixel inside it, with
  // radii 7 and 6 unless the corners are square.
  g.draw_path(gfx::Pen{to_argb(0x606060, 204), 1.0f}, gfx::rounded_rect_path(outer, square ? 0.0f : 7.0f));
  g.draw_path(gfx::Pen{to_argb(0xFFFFFF, 102), 1.0f}, gfx::rounded_rect_path(inner, square ? 0.0f : 6.0f));
}

void Ex_Window::draw_shadow() {
  Graphics& g = *buffer_graphics_;
  // Four one-pixel rings, each a pixel further out than the last and fainter.
  static constexpr int alphas[4] = {45, 25, 10, 5};
  static constexpr float round_radii[4] = {10, 12, 15, 18};
  static constexpr float square_radii[4] = {1, 4, 7, 11};
  // A shadow colour of -1 means black.
  const Colour colour = shadow_colour_ == -1 ? 0 : shadow_colour_;
  for (int i = 0; i < 4; ++i) {
    const float grow = static_cast<float>(i);
    // Ring i starts at 5 − i: ring 3 is {2, 2, width − 4, height − 4}.
    const RectF ring{5 - grow, 5 - grow, static_cast<float>(width_ - 10) + 2 * grow,
                     static_cast<float>(height_ - 10) + 2 * grow};
    const float corner = corner_radius_ == 0 ? square_radii[i] : round_radii[i];
    g.draw_path(gfx::Pen{to_argb(colour, alphas[i]), 1.0f}, gfx::rounded_rect_path(ring, corner));
  }
}

void Ex_Window::apply_window_region() {
  const int corner = corner_radius_ == 0 ? 0 : 5;
  // A maximized window's region grows by one pixel on each side.
  const int grow = pw::is_maximized(window_) ? 1 : 0;
  pw::set_region_round_rect(window_, pw::rect{6 - grow, 6 - grow, width_ - 6 + 1 + grow, height_ - 6 + 1 + grow},
                            corner, corner);
}

void Ex_Window::make_clip_region() {
  const int corner = corner_radius_ == 0 ? 0 : 3;
  clip_region_ = std::make_unique<gfx::Region>(
      gfx::Region::from_round_rect(7, 7, width_ - 7 + 1, height_ - 7 + 1, corner, corner));
}

// ---- Fade-in of a new background ----

void Ex_Window::start_fade_in() {
  // With no saved picture to fade from, the new background is shown at once.
  if (fade_.is_null()) {
    present();
    return;
  }
  busy_ = 1;
  fade_alpha_ = 0;
  // The host's address is the timer id, so the kill_timer call in fade_tick stops exactly this
  // timer.
  pw::set_timer(window_, reinterpret_cast<std::uintptr_t>(this), 50,
                [this](WindowHandle, unsigned, std::uintptr_t, std::uint32_t) { fade_tick(); });
}

void Ex_Window::fade_tick() {
  if (window_ == 0 || fade_.is_null()) return;
  const bool layered = window_alpha_ != -1;
  // A layered window is shown the frame blended on the previous tick, so its first tick repeats
  // the old picture.
  if (layered) present_whole(fade_);
  // Rising by 51 per tick, fade_alpha_ reaches 255 on the fifth tick, about 250 ms at 50 ms per
  // tick.
  fade_alpha_ = std::min(255, fade_alpha_ + 51);
  const gfx::Rect whole{0, 0, buffer_.width(), buffer_.height()};
  // Each tick blends over the already blended picture, so the new background's share grows faster
  // than fade_alpha_: 20% after one tick, then 1 − 0.8 × 0.6 = 52% after two.
  gfx::blend_pixels(fade_, 0, 0, buffer_, whole, fade_alpha_);
  if (!layered) pw::present_rect(window_, view_of(fade_), pw::rect{0, 0, whole.width, whole.height});
  if (fade_alpha_ < 255) return;
  pw::kill_timer(window_, reinterpret_cast<std::uintptr_t>(this));
  // An empty fade_ marks that no fade is pending, so a late tick returns at once.
  fade_ = Bitmap();
  busy_ = 0;
  // The final present shows the finished buffer; leave_busy then replays the rectangles deferred
  // during the fade.
  present();
  leave_busy();
}

}  // namespace dui
