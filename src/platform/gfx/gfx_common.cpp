// The parts of the drawing module that only use its own interface, shared by both backends.
#include "premultiplied.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::gfx {
namespace {

// True only when all four fields are finite.
bool finite(const RectF& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

}  // namespace

Bitmap Bitmap::from_argb(const std::uint32_t* argb_pixels, int width, int height, int pixels_per_row) {
  Bitmap result(width, height);
  // Sides a Bitmap refuses, or a null source pointer, give a null bitmap.
  if (result.is_null() || !argb_pixels) return Bitmap();
  // A row length of zero or below means rows are packed at `width` pixels; a positive length
  // shorter than the width is refused.
  if (pixels_per_row <= 0) pixels_per_row = width;
  if (pixels_per_row < width) return Bitmap();
  MutablePixelView view = result.mutable_pixels();
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* src = argb_pixels + std::ptrdiff_t(y) * pixels_per_row;
    std::uint32_t* dst = view.row(y);
    // The input is straight ARGB, and each pixel is premultiplied on the way in.
    for (int x = 0; x < width; ++x) dst[x] = premultiply(src[x]);
  }
  return result;
}

Bitmap Bitmap::from_premultiplied(const PixelView& view) {
  Bitmap result(view.width, view.height);
  // Rows are copied unchanged, so the view must already be premultiplied, and each line must hold
  // at least width times four bytes.
  if (result.is_null() || !view.pixels || view.bytes_per_line < view.width * 4) return Bitmap();
  MutablePixelView target = result.mutable_pixels();
  for (int y = 0; y < view.height; ++y) std::memcpy(target.row(y), view.row(y), size_t(view.width) * 4);
  return result;
}

Bitmap icon_to_bitmap(const IconPixels& icon) {
  const size_t count = size_t(std::max(0, icon.width)) * size_t(std::max(0, icon.height));
  if (count == 0 || icon.colour.size() != count || (!icon.mask.empty() && icon.mask.size() != count)) return Bitmap();
  // If any colour carries alpha, the colours are used as ARGB and the mask is ignored. Otherwise
  // the mask decides: a non-zero entry is transparent and the rest are opaque, and with no mask
  // every pixel is opaque.
  bool has_alpha = std::any_of(icon.colour.begin(), icon.colour.end(), [](std::uint32_t c) { return c >> 24; });
  if (has_alpha) return Bitmap::from_argb(icon.colour.data(), icon.width, icon.height);
  std::vector<std::uint32_t> pixels(count);
  for (size_t i = 0; i < count; ++i) {
    bool transparent = !icon.mask.empty() && icon.mask[i] != 0;
    pixels[i] = transparent ? 0 : (icon.colour[i] | 0xFF000000u);
  }
  return Bitmap::from_argb(pixels.data(), icon.width, icon.height);
}

AnimatedImage::AnimatedImage() = default;

int AnimatedImage::width() const { return frame().width(); }
int AnimatedImage::height() const { return frame().height(); }

bool AnimatedImage::select_frame(int index) {
  if (index < 0 || index >= frame_count()) return false;
  active_ = index;
  return true;
}

const Bitmap& AnimatedImage::frame() const {
  static const Bitmap null_bitmap;
  // With no frames a static null bitmap is returned, so width and height read 0.
  return frames_.empty() ? null_bitmap : frames_[size_t(active_)];
}

void Path::add_rounded_rect(const RectF& rect, float corner) {
  if (!finite(rect) || !std::isfinite(corner)) return;
  // Each arc's square is `corner` on a side, so corner is the rounding's diameter. Example: rect
  // (0, 0, 10, 10) with corner 4 gives right and bottom of 5 and arc squares at 0 and 5, so the
  // outline spans 0 to 9. The polygon for corner 0 spans the same 0 to 9.
  float right = rect.x + rect.width - corner - 1, bottom = rect.y + rect.height - corner - 1;
  if (corner <= 0) {
    add_polygon({{rect.x, rect.y}, {right, rect.y}, {right, bottom}, {rect.x, bottom}});
    return;
  }
  start_figure();
  add_arc({rect.x, rect.y, corner, corner}, 180, 90);
  add_arc({right, rect.y, corner, corner}, 270, 90);
  add_arc({right, bottom, corner, corner}, 0, 90);
  add_arc({rect.x, bottom, corner, corner}, 90, 90);
  close_figure();
}

Path rounded_rect_path(const RectF& rect, float corner) {
  Path path;
  path.add_rounded_rect(rect, corner);
  return path;
}

}  // namespace platform::gfx
