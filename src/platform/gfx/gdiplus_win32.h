// The drawing module on GDI+ (its flat API): the objects behind the public classes and the
// helpers the Win32 source files share.
#pragma once

#include "platform/gfx.h"

#include <windows.h>

#include <objidl.h>  // IStream, which gdiplus.h uses

#include <gdiplus.h>
#undef near  // old segment keywords; here the names of alignments
#undef far

#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gfx {

namespace gp = Gdiplus::DllExports;
using Gdiplus::GpStatus;

// Starts GDI+ once for the process; false when it cannot be started (nothing then draws).
bool gdiplus_ready();

// Sides of the rectangle that stands for "everything" (an infinite region).
constexpr int kHugeSide = 1 << 22;

inline bool finite_rect(const RectF& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}
// Whether the rectangle's edges stay within the coordinates GDI+ rasterises exactly (2^22,
// far beyond any bitmap); geometry beyond is cut to this range or left out.
inline bool within_drawing_range(const RectF& r) {
  constexpr float limit = float(kHugeSide);
  return finite_rect(r) && std::abs(r.x) <= limit && std::abs(r.y) <= limit && std::abs(r.x + r.width) <= limit &&
         std::abs(r.y + r.height) <= limit;
}
inline Gdiplus::RectF to_gp(const RectF& r) { return Gdiplus::RectF(r.x, r.y, r.width, r.height); }

std::wstring to_wide(std::string_view gbk);
inline std::wstring to_wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

// A 1 x 1 graphics for the region and measuring calls that want one; used under its lock.
struct ReferenceGraphics {
  std::unique_lock<std::mutex> lock;
  Gdiplus::GpGraphics* graphics;
};
ReferenceGraphics reference_graphics();

class Graphics;

struct Bitmap::Impl {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // premultiplied, rows of `width` pixels
  Gdiplus::GpBitmap* gdip = nullptr;  // over `pixels`, made when first drawn on or from

  ~Impl();
  // The GDI+ bitmap over the pixels (32bppPARGB); null when GDI+ is not there.
  Gdiplus::GpBitmap* bitmap();
};
std::shared_ptr<Bitmap::Impl> new_bitmap_impl(int width, int height);

struct Path::Impl {
  Gdiplus::GpPath* path = nullptr;
  Impl();
  explicit Impl(const Impl& other);
  ~Impl();
};

struct Region::Impl {
  Gdiplus::GpRegion* region = nullptr;
  ~Impl();
};

struct Brush::Impl {
  Gdiplus::GpBrush* brush = nullptr;
  ~Impl();
};

struct Font::Impl {
  std::string family_gbk;
  float size = 0;
  int style = 0;
  float line_height = 0;
  Gdiplus::GpFontFamily* family = nullptr;
  Gdiplus::GpFont* font = nullptr;
  ~Impl();
};

struct Graphics::Impl {
  std::shared_ptr<Bitmap::Impl> target;
  Gdiplus::GpGraphics* graphics = nullptr;
  bool antialias = false;
  TextHint text_hint = TextHint::system_default;
  Interpolation interpolation = Interpolation::bilinear;
  PointF origin;
  bool clipped = false;
  ~Impl();
};

}  // namespace platform::gfx
