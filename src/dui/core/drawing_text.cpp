// Picture and caption layout, measuring, and text with a glow or outline.
#include "dui/core/drawing.h"

#include <cmath>

namespace dui {
namespace gfx = platform::gfx;

namespace {

// draw_text picks one of these two when no effect colour is passed, by is_dark of the text colour.
constexpr Argb glow_behind_dark_text = 0x55FFFFFF;   // white, alpha 85
constexpr Argb glow_behind_light_text = 0x4B000000;  // black, alpha 75
// Where the five copies of a glow go in its scratch bitmap, around (4, 4).
constexpr PointF glow_offsets[] = {{5, 4}, {3, 4}, {4, 3}, {4, 5}, {4, 4}};

// Each value is truncated toward zero on its own: (3.7, -1.2, 10.9, 5.5) becomes (3, -1, 10, 5).
RectF whole(float x, float y, float w, float h) { return {std::trunc(x), std::trunc(y), std::trunc(w), std::trunc(h)}; }

// Both rectangles of one layout mode, in the container (x, y, w, h).
struct LayoutInput {
  // iw/ih are the picture size, tw/th the caption size, x/y/w/h the container, dx/dy shift
  // everything and gap separates picture and caption.
  float iw, ih, tw, th, x, y, w, h, dx, dy, gap;
};

// image_middle and text_middle centre each box vertically, and group_left centres picture + gap +
// caption horizontally. Caption boxes get 2 extra pixels each way (5 in width for mode 6). Example
// for mode 3: container (0, 0, 100, 40), picture 16 x 16 and caption 40 x 12 give image (42, 12,
// 16, 16) and text (30, 14, 42, 14). An unknown mode leaves both default-constructed.
ImageTextLayout layout_mode(const LayoutInput& in, int mode) {
  ImageTextLayout out;
  RectF& image = out.image;
  RectF& text = out.text;
  const float image_middle = in.dy + in.y + (in.h - in.ih) / 2;
  const float text_middle = in.dy + in.y + (in.h - in.th) / 2;
  const float group_left = in.dx + in.x + (in.w - (in.iw + in.gap + in.tw)) / 2;
  switch (mode) {
    case 0:
      image = whole(group_left, image_middle, in.iw, in.ih);
      text = whole(in.gap + image.right(), text_middle, in.tw + 2, in.th + 2);
      break;
    case 1:
      text = whole(group_left, text_middle, in.tw + 2, in.th + 2);
      // Measured from text.x plus the caption's own width, not from text.right(), so the 2 padding
      // pixels overlap the gap.
      image = whole(in.gap + text.x + in.tw, image_middle, in.iw, in.ih);
      break;
    case 2:
      image =
          whole(in.dx + in.x + (in.w - in.iw) / 2, in.dy + in.y + (in.h - in.ih - in.gap - in.th) / 2, in.iw, in.ih);
      text = whole(in.dx + in.x + (in.w - in.tw) / 2, in.gap + image.bottom(), in.tw + 2, in.th + 2);
      break;
    case 3:
      image = whole(in.dx + in.x + (in.w - in.iw) / 2, image_middle, in.iw, in.ih);
      text = whole(in.dx + in.x + (in.w - in.tw) / 2, text_middle, in.tw + 2, in.th + 2);
      break;
    case 4:
      image = whole(in.dx + in.x, image_middle, in.iw, in.ih);
      // The caption takes the container width left after the picture, the gap and dx.
      text = whole(in.gap + image.right(), text_middle, in.w - in.iw - in.gap - in.dx, in.th + 2);
      break;
    case 5:
      text = whole(in.dx + in.x, text_middle, in.w - in.iw - in.gap - in.dx, in.th + 2);
      image = whole(in.gap + text.right(), image_middle, in.iw, in.ih);
      break;
    case 6:
      // The picture sits at the container's top (plus dy) instead of being centred.
      image = whole(in.dx + in.x + (in.w - in.iw) / 2, in.dy + in.y, in.iw, in.ih);
      text = whole(in.dx + in.x + (in.w - in.tw) / 2, in.gap + image.bottom(), in.tw + 5, in.th + 2);
      break;
    default: break;
  }
  return out;
}

// Temporarily switches the interpolation of a graphics.
class InterpolationScope {
 public:
  // Saves the current mode before switching. The destructor puts it back, and copying is deleted
  // so it is restored exactly once.
  InterpolationScope(Graphics& graphics, gfx::Interpolation mode)
      : graphics_(graphics), saved_(graphics.interpolation()) {
    graphics_.set_interpolation(mode);
  }
  ~InterpolationScope() { graphics_.set_interpolation(saved_); }
  InterpolationScope(const InterpolationScope&) = delete;
  InterpolationScope& operator=(const InterpolationScope&) = delete;

 private:
  Graphics& graphics_;
  gfx::Interpolation saved_;
};

}  // namespace

ImageTextLayout layout_image_text(gfx::Size image_size, int mode, const RectF& container, PointF text_size, int dx,
                                  int dy, int gap) {
  // The integer sizes and offsets become floats; the text size is already float.
  const LayoutInput in{
      float(image_size.width), float(image_size.height), text_size.x, text_size.y, container.x, container.y,
      container.width,         container.height,         float(dx),   float(dy),   float(gap)};
  return layout_mode(in, mode);
}

RectF measure_range(const Graphics& graphics, std::u16string_view text, const Font& font, const StringFormat& format,
                    int first, int length, const RectF& layout) {
  // A null graphics, empty text or an empty result from measure_ranges gives an empty RectF.
  if (graphics.is_null() || text.empty()) return {};
  std::vector<RectF> boxes = graphics.measure_ranges(text, font, layout, format, {{first, length}});
  return boxes.empty() ? RectF{} : boxes.front();
}

void draw_text_glow(Graphics& graphics, const RectF& rect, std::u16string_view text, const Font& font,
                    const StringFormat& format, Argb colour, float scale) {
  // A scale that is not positive (NaN included) would divide by zero or give unusable sizes below.
  if (graphics.is_null() || text.empty() || !(scale > 0)) return;
  // The 7 pixels leave room for copies shifted from 3 to 5 pixels around (4, 4). For a 100 x 20
  // rect at scale 3 this gives 107 x 27, reduced to 35 x 9. At scale 1 the reduced bitmap is full
  // size, so no blur and only the one-pixel offsets show, forming an outline.
  const int width = int(rect.width) + 7;
  const int height = int(rect.height) + 7;
  const int small_width = int(float(width) / scale);
  const int small_height = int(float(height) / scale);
  Bitmap copies(width, height);
  Bitmap reduced(small_width, small_height);
  // Either bitmap failing to allocate draws nothing.
  if (copies.is_null() || reduced.is_null()) return;
  {
    Graphics g(copies);
    g.set_smoothing(true);
    g.set_text_hint(gfx::TextHint::antialias_grid_fit);
    const Brush brush = Brush::solid(colour);
    for (PointF at : glow_offsets) g.draw_string(text, font, {at.x, at.y, rect.width, rect.height}, format, brush);
  }
  {
    Graphics g(reduced);
    g.set_smoothing(true);
    g.set_interpolation(gfx::Interpolation::high_quality);
    // Shrinking with high-quality interpolation blurs the five copies together; the enlargement
    // below spreads the blur.
    g.draw_image(copies, RectF{0, 0, float(small_width), float(small_height)});
  }
  InterpolationScope smooth(graphics, gfx::Interpolation::high_quality);
  // Shifting by -4 puts the centre copy at (4, 4) back on rect's top-left. The caller's
  // interpolation is restored when smooth goes out of scope.
  graphics.draw_image(reduced, RectF{rect.x - 4, rect.y - 4, float(width), float(height)});
}

void draw_text(Graphics& graphics, const RectF& rect, std::u16string_view text, const Font& font, Argb colour,
               const StringFormat& format, int effect, std::optional<Argb> effect_colour) {
  if (graphics.is_null() || text.empty()) return;
  // Truncated once, so the glow and the text share the same whole-pixel rectangle.
  const RectF area = whole(rect.x, rect.y, rect.width, rect.height);
  if (effect == text_effect::glow || effect == text_effect::outline) {
    const Argb halo = effect_colour.value_or(is_dark(colour) ? glow_behind_dark_text : glow_behind_light_text);
    // The halo is drawn first so the solid text lands on top of it.
    draw_text_glow(graphics, area, text, font, format, halo, effect == text_effect::glow ? 3.0f : 1.0f);
  }
  graphics.draw_string(text, font, area, format, Brush::solid(colour));
}

void draw_text(Graphics& graphics, const RectF& rect, std::string_view text, const Font& font, Argb colour,
               const StringFormat& format, int effect, std::optional<Argb> effect_colour) {
  // Converts GBK to UTF-16 and uses the overload above.
  draw_text(graphics, rect, to_utf16(text), font, colour, format, effect, effect_colour);
}

}  // namespace dui
