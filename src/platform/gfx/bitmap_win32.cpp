/*
 * Stores each bitmap as a vector of premultiplied 32-bit pixels in an Impl held by a shared
 * pointer, and wraps that buffer in a GDI+ bitmap only when one is first asked for. Copying a
 * Bitmap copies its pixels into a new Impl, while moving it or building it from an Impl shares the
 * Impl. Pixel reads unpremultiply and writes premultiply, so callers see straight ARGB, and every
 * call on a null bitmap returns zero or does nothing. copy_pixels and blend_pixels first clip the
 * source area against both bitmaps, then move rows directly in the buffers, reading from a
 * separate copy when source and target share one Impl.
 */
#include "gdiplus_win32.h"
#include "premultiplied.h"

#include <algorithm>
#include <cstring>

namespace platform::gfx {

Bitmap::Impl::~Impl() {
  if (gdip) gp::GdipDisposeImage(gdip);
}

Gdiplus::GpBitmap* Bitmap::Impl::bitmap() {
  // Made once and then kept: the GDI+ bitmap points into `pixels` with a stride of four bytes per
  // pixel, so drawing through it changes the vector directly, and the vector must not be
  // reallocated while that bitmap exists.
  if (!gdip && gdiplus_ready())
    gp::GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppPARGB,
                                  reinterpret_cast<BYTE*>(pixels.data()), &gdip);
  return gdip;
}

std::shared_ptr<Bitmap::Impl> new_bitmap_impl(int width, int height) {
  // Both sides must lie between 1 and max_side, or the result is null and the Bitmap built on it
  // is a null bitmap.
  if (width < 1 || height < 1 || width > Bitmap::max_side || height > Bitmap::max_side) return nullptr;
  auto impl = std::make_shared<Bitmap::Impl>();
  impl->width = width;
  impl->height = height;
  // The count is formed in size_t so a large width times height does not overflow int; every pixel
  // starts at 0, fully transparent.
  impl->pixels.assign(size_t(width) * size_t(height), 0u);
  return impl;
}

namespace {

std::shared_ptr<Bitmap::Impl> copy_of(const std::shared_ptr<Bitmap::Impl>& other) {
  if (!other) return nullptr;
  // A fresh Impl with its own copy of the pixels and no GDI+ bitmap; the copy makes one over its
  // own buffer when it needs it.
  auto impl = std::make_shared<Bitmap::Impl>();
  impl->width = other->width;
  impl->height = other->height;
  impl->pixels = other->pixels;
  return impl;
}

}  // namespace

Bitmap::Bitmap() = default;
Bitmap::Bitmap(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
Bitmap::Bitmap(int width, int height) : impl_(new_bitmap_impl(width, height)) {}
Bitmap::Bitmap(const Bitmap& other) : impl_(copy_of(other.impl_)) {}
Bitmap::Bitmap(Bitmap&& other) noexcept = default;
Bitmap& Bitmap::operator=(const Bitmap& other) {
  // The Impl is replaced rather than written into, so any other Bitmap sharing the old Impl keeps
  // its pixels.
  if (this != &other) impl_ = copy_of(other.impl_);
  return *this;
}
Bitmap& Bitmap::operator=(Bitmap&& other) noexcept = default;
Bitmap::~Bitmap() = default;

bool Bitmap::is_null() const { return !impl_; }
int Bitmap::width() const { return impl_ ? impl_->width : 0; }
int Bitmap::height() const { return impl_ ? impl_->height : 0; }

Argb Bitmap::pixel(int x, int y) const {
  if (!impl_ || x < 0 || y < 0 || x >= width() || y >= height()) return 0;
  // Row-major index. The stored value is premultiplied, so a colour with partial alpha may not
  // read back exactly as it was set.
  return unpremultiply(impl_->pixels[size_t(y) * size_t(impl_->width) + size_t(x)]);
}

void Bitmap::set_pixel(int x, int y, Argb colour) {
  if (!impl_ || x < 0 || y < 0 || x >= width() || y >= height()) return;
  impl_->pixels[size_t(y) * size_t(impl_->width) + size_t(x)] = premultiply(colour);
}

void Bitmap::fill(Argb colour) {
  if (impl_) std::fill(impl_->pixels.begin(), impl_->pixels.end(), premultiply(colour));
}

PixelView Bitmap::pixels() const {
  if (!impl_) return {};
  // The stride is the width times four bytes, because rows carry no padding.
  return {impl_->pixels.data(), impl_->width, impl_->height, impl_->width * 4};
}

MutablePixelView Bitmap::mutable_pixels() {
  if (!impl_) return {};
  return {impl_->pixels.data(), impl_->width, impl_->height, impl_->width * 4};
}

Bitmap Bitmap::clone_area(const Rect& area) const {
  if (!impl_) return Bitmap();
  // The area is cut to the bitmap, with the sums taken in long long so that x plus width cannot
  // overflow. Example: area (-5, 2, 20, 3) on a 10 x 10 bitmap gives left 0, right 10, top 2 and
  // bottom 5, a 10 x 3 result.
  int left = std::max(area.x, 0), top = std::max(area.y, 0);
  int right = int(std::min<long long>(static_cast<long long>(area.x) + area.width, impl_->width));
  int bottom = int(std::min<long long>(static_cast<long long>(area.y) + area.height, impl_->height));
  if (right <= left || bottom <= top) return Bitmap();
  Bitmap result(right - left, bottom - top);
  for (int y = top; y < bottom; ++y)
    std::memcpy(result.impl_->pixels.data() + size_t(y - top) * size_t(right - left),
                impl_->pixels.data() + size_t(y) * size_t(impl_->width) + size_t(left), size_t(right - left) * 4);
  return result;
}

// ----- pixel transfer ------------------------------------------------------------------------

namespace {

// The part of the source area that lands inside both bitmaps, and where it lands.
struct Transfer {
  Rect source;
  int x = 0, y = 0;
};

// Clips twice: first the area to the source, then the shifted result to the target, moving the
// source start by whatever the target cut off. Example: area (0, 0, 20, 10) placed at x = -5 gives
// tx = -5, which is cut to 0..15, so the source starts at column 5 with width 15 and lands at
// column 0. Returns false when either step leaves nothing.
bool clip_transfer(const Bitmap& target, int x, int y, const Bitmap& source, const Rect& area, Transfer& out) {
  auto span = [](long long from, long long length, long long limit, long long& a, long long& b) {
    a = std::max(from, 0LL);
    b = std::min(from + length, limit);
    return a < b;
  };
  long long sx0, sx1, sy0, sy1;
  if (!span(area.x, area.width, source.width(), sx0, sx1) || !span(area.y, area.height, source.height(), sy0, sy1))
    return false;
  long long tx = x + (sx0 - area.x), ty = y + (sy0 - area.y);
  long long tx0, tx1, ty0, ty1;
  if (!span(tx, sx1 - sx0, target.width(), tx0, tx1) || !span(ty, sy1 - sy0, target.height(), ty0, ty1)) return false;
  out.source = {int(sx0 + (tx0 - tx)), int(sy0 + (ty0 - ty)), int(tx1 - tx0), int(ty1 - ty0)};
  out.x = int(tx0);
  out.y = int(ty0);
  return true;
}

// The source's pixels in their own buffer when source and target share one.
Bitmap readable(const Bitmap& source, const Bitmap& target) {
  // When both share one Impl, the rows being written could be rows still to be read, so the copy
  // gives the reads a separate buffer. Otherwise the source's Impl is shared without copying.
  return source.impl() == target.impl() ? Bitmap(source) : Bitmap(source.impl());
}

}  // namespace

void copy_pixels(Bitmap& target, int x, int y, const Bitmap& source, const Rect& source_area) {
  if (target.is_null() || source.is_null()) return;
  Transfer t;
  if (!clip_transfer(target, x, y, source, source_area, t)) return;
  Bitmap src = readable(source, target);
  PixelView from = src.pixels();
  MutablePixelView to = target.mutable_pixels();
  for (int row = 0; row < t.source.height; ++row)
    std::memcpy(to.row(t.y + row) + t.x, from.row(t.source.y + row) + t.source.x, size_t(t.source.width) * 4);
}

void blend_pixels(Bitmap& target, int x, int y, const Bitmap& source, const Rect& source_area, int opacity) {
  if (target.is_null() || source.is_null() || opacity <= 0) return;
  Transfer t;
  if (!clip_transfer(target, x, y, source, source_area, t)) return;
  // Opacity above 255 counts as 255; zero or below has already returned.
  const std::uint32_t factor = std::uint32_t(std::min(opacity, 255));
  Bitmap src = readable(source, target);
  PixelView from = src.pixels();
  MutablePixelView to = target.mutable_pixels();
  // Multiplies by f/255, rounded to nearest: scale(200, 127) = 25527 / 255 = 100.
  auto scale = [](std::uint32_t v, std::uint32_t f) { return (v * f + 127) / 255; };
  for (int row = 0; row < t.source.height; ++row) {
    const std::uint32_t* s = from.row(t.source.y + row) + t.source.x;
    std::uint32_t* d = to.row(t.y + row) + t.x;
    for (int i = 0; i < t.source.width; ++i) {
      std::uint32_t p = s[i];
      // Opacity scales all four premultiplied channels alike, so the pixel stays premultiplied.
      if (factor != 255) {
        p = (scale(p >> 24, factor) << 24) | (scale((p >> 16) & 0xFF, factor) << 16) |
            (scale((p >> 8) & 0xFF, factor) << 8) | scale(p & 0xFF, factor);
      }
      // Premultiplied source-over: each result channel is the source channel plus the target
      // channel scaled by 255 minus the source alpha. A source pixel whose alpha is 0 after
      // scaling leaves the target unchanged.
      const std::uint32_t keep = 255 - (p >> 24);
      if (keep == 255) continue;
      std::uint32_t q = d[i];
      d[i] = ((p >> 24) + scale(q >> 24, keep)) << 24 | (((p >> 16) & 0xFF) + scale((q >> 16) & 0xFF, keep)) << 16 |
             (((p >> 8) & 0xFF) + scale((q >> 8) & 0xFF, keep)) << 8 | ((p & 0xFF) + scale(q & 0xFF, keep));
    }
  }
}

}  // namespace platform::gfx
