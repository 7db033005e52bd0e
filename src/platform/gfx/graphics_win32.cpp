/*
 * Draws onto a Bitmap through the GDI+ flat API. A Graphics built on a valid bitmap owns a GDI+
 * context. Every setter and draw call returns without effect while is_null holds, so a
 * default-built Graphics, or one whose context could not be created, ignores all calls. Impl
 * caches smoothing, text hint, interpolation, the summed translation and a clip flag, so the
 * getters never query GDI+. Draw calls reject non-finite or out-of-range geometry, create their
 * pen per call through PenHolder, and draw_image restores the pixel offset mode it changes.
 */
#include "gdiplus_win32.h"

#include <algorithm>

namespace platform::gfx {
namespace {

Gdiplus::TextRenderingHint gdiplus_hint(TextHint hint) {
  switch (hint) {
    case TextHint::single_bit_grid_fit: return Gdiplus::TextRenderingHintSingleBitPerPixelGridFit;
    case TextHint::single_bit: return Gdiplus::TextRenderingHintSingleBitPerPixel;
    case TextHint::antialias: return Gdiplus::TextRenderingHintAntiAlias;
    // Bitmaps have no sub-pixel order, and the desktop's default is smoothing.
    default: return Gdiplus::TextRenderingHintAntiAliasGridFit;
  }
}

// Bilinear has no case of its own and takes the default branch.
Gdiplus::InterpolationMode gdiplus_interpolation(Interpolation mode) {
  switch (mode) {
    case Interpolation::nearest: return Gdiplus::InterpolationModeNearestNeighbor;
    case Interpolation::high_quality: return Gdiplus::InterpolationModeHighQualityBicubic;
    default: return Gdiplus::InterpolationModeBilinear;
  }
}

// A rectangle cut to the range GDI+ rasterises exactly (a fill far beyond the bitmap).
RectF drawable(const RectF& r) {
  // Only the edges are clamped, and the size is recomputed from them. With limit L, a rectangle
  // from -3L to 3L becomes -L..L with width 2L.
  const float limit = float(kHugeSide);
  float left = std::clamp(r.x, -limit, limit), top = std::clamp(r.y, -limit, limit);
  float right = std::clamp(r.x + r.width, -limit, limit), bottom = std::clamp(r.y + r.height, -limit, limit);
  return {left, top, right - left, bottom - top};
}

// Owns a GDI+ pen for one draw call and deletes it when the call ends. pen stays null when the
// width is refused or creation fails, and each caller checks it before drawing.
struct PenHolder {
  Gdiplus::GpPen* pen = nullptr;
  explicit PenHolder(const Pen& p) {
    // A non-finite, zero, negative or larger-than-kHugeSide width yields no pen, so the draw is
    // skipped rather than failing inside GDI+.
    if (!std::isfinite(p.width) || p.width <= 0 || p.width > kHugeSide) return;
    // The dash style is converted by its number and applied only when the pen was created.
    if (gp::GdipCreatePen1(p.colour, p.width, Gdiplus::UnitPixel, &pen) == Gdiplus::Ok && p.dash != DashStyle::solid)
      gp::GdipSetPenDashStyle(pen, static_cast<Gdiplus::DashStyle>(int(p.dash)));
  }
  ~PenHolder() {
    if (pen) gp::GdipDeletePen(pen);
  }
};

}  // namespace

Graphics::Impl::~Impl() {
  if (graphics) gp::GdipDeleteGraphics(graphics);
}

Graphics::Graphics() : impl_(std::make_unique<Impl>()) {}

// A null target, or a failed context, leaves graphics null so that is_null is true. On success the
// context works in pixel units with no smoothing and no pixel offset, and it takes the text hint
// and interpolation that Impl starts with.
Graphics::Graphics(Bitmap& target) : impl_(std::make_unique<Impl>()) {
  if (target.is_null() || !target.impl()->bitmap()) return;
  Gdiplus::GpGraphics* g = nullptr;
  if (gp::GdipGetImageGraphicsContext(target.impl()->bitmap(), &g) != Gdiplus::Ok) return;
  // The target is recorded only on success. visible_clip_bounds reads its size, and draw_image
  // compares images against it.
  impl_->target = target.impl();
  impl_->graphics = g;
  gp::GdipSetPageUnit(g, Gdiplus::UnitPixel);
  gp::GdipSetSmoothingMode(g, Gdiplus::SmoothingModeNone);
  gp::GdipSetPixelOffsetMode(g, Gdiplus::PixelOffsetModeNone);
  gp::GdipSetTextRenderingHint(g, gdiplus_hint(impl_->text_hint));
  gp::GdipSetInterpolationMode(g, gdiplus_interpolation(impl_->interpolation));
}

Graphics::~Graphics() = default;
Graphics::Graphics(Graphics&&) noexcept = default;
Graphics& Graphics::operator=(Graphics&&) noexcept = default;

bool Graphics::is_null() const { return !impl_ || !impl_->graphics; }

void Graphics::set_smoothing(bool antialias) {
  if (is_null()) return;
  impl_->antialias = antialias;
  gp::GdipSetSmoothingMode(impl_->graphics, antialias ? Gdiplus::SmoothingModeAntiAlias : Gdiplus::SmoothingModeNone);
}
// Reports the cached flag. A call on a null Graphics stores nothing, so this stays at Impl's
// initial value.
bool Graphics::smoothing() const { return impl_ && impl_->antialias; }

void Graphics::set_text_hint(TextHint hint) {
  if (is_null()) return;
  impl_->text_hint = hint;
  gp::GdipSetTextRenderingHint(impl_->graphics, gdiplus_hint(hint));
}
TextHint Graphics::text_hint() const { return impl_ ? impl_->text_hint : TextHint::system_default; }

void Graphics::set_interpolation(Interpolation mode) {
  if (is_null()) return;
  impl_->interpolation = mode;
  gp::GdipSetInterpolationMode(impl_->graphics, gdiplus_interpolation(mode));
}
Interpolation Graphics::interpolation() const { return impl_ ? impl_->interpolation : Interpolation::bilinear; }

// The clip of a GDI+ graphics is kept in device coordinates: it stays where it is on the
// bitmap when the origin moves.
void Graphics::translate(float dx, float dy) {
  // Non-finite offsets are refused so that the cached origin stays finite.
  if (is_null() || !std::isfinite(dx) || !std::isfinite(dy)) return;
  impl_->origin.x += dx;
  impl_->origin.y += dy;
  // Appending applies the shift after the current transform. origin remains the sum of all dx and
  // dy since the last reset.
  gp::GdipTranslateWorldTransform(impl_->graphics, dx, dy, Gdiplus::MatrixOrderAppend);
}
void Graphics::reset_transform() {
  if (is_null()) return;
  impl_->origin = {};
  gp::GdipResetWorldTransform(impl_->graphics);
}
PointF Graphics::translation() const { return impl_ ? impl_->origin : PointF{}; }

// A rectangle clip goes through a region so both share one code path.
void Graphics::set_clip(const RectF& rect, CombineMode mode) { set_clip(Region::from_rect(rect), mode); }

void Graphics::set_clip(const Path& path, CombineMode mode) {
  if (is_null() || !path.impl().path) return;
  gp::GdipSetClipPath(impl_->graphics, path.impl().path, static_cast<Gdiplus::CombineMode>(mode));
  // The flag is recomputed from the resulting clip, so a union that ends up infinite counts as
  // unclipped.
  impl_->clipped = !clip().is_infinite();
}

void Graphics::set_clip(const Region& region, CombineMode mode) {
  if (is_null() || !region.impl().region) return;
  gp::GdipSetClipRegion(impl_->graphics, region.impl().region, static_cast<Gdiplus::CombineMode>(mode));
  impl_->clipped = !clip().is_infinite();
}

void Graphics::reset_clip() {
  if (is_null()) return;
  gp::GdipResetClip(impl_->graphics);
  impl_->clipped = false;
}

bool Graphics::has_clip() const { return impl_ && impl_->clipped; }

Region Graphics::clip() const {
  // When the context is null or GdipGetClip is not reached, the infinite region is returned
  // unchanged.
  Region result = Region::infinite();
  if (!is_null() && result.impl().region) gp::GdipGetClip(impl_->graphics, result.impl().region);
  return result;
}

RectF Graphics::visible_clip_bounds() const {
  if (is_null()) return {};
  Region visible = clip();
  visible.translate(impl_->origin.x, impl_->origin.y);  // to the bitmap's pixels
  // The clip is intersected with the bitmap's full area and then shifted back. With origin (10,
  // 5), no clip and a 100x50 bitmap, the bitmap-space bounds are (0, 0, 100, 50), and the result
  // is (-10, -5, 100, 50).
  visible.combine(Region::from_rect({0, 0, float(impl_->target->width), float(impl_->target->height)}),
                  CombineMode::intersect);
  RectF b = visible.bounds();
  if (b.empty()) return {};
  return {b.x - impl_->origin.x, b.y - impl_->origin.y, b.width, b.height};
}

void Graphics::clear(Argb colour) {
  if (!is_null()) gp::GdipGraphicsClear(impl_->graphics, colour);
}

void Graphics::fill_rect(const Brush& brush, const RectF& rect) {
  // Only finiteness is required here, because drawable then clamps huge rectangles. The ellipse
  // and stroke calls instead refuse anything outside the drawing range.
  if (is_null() || !finite_rect(rect) || rect.empty() || !brush.impl().brush) return;
  RectF r = drawable(rect);
  gp::GdipFillRectangle(impl_->graphics, brush.impl().brush, r.x, r.y, r.width, r.height);
}

void Graphics::fill_ellipse(const Brush& brush, const RectF& box) {
  if (is_null() || !within_drawing_range(box) || box.empty() || !brush.impl().brush) return;
  gp::GdipFillEllipse(impl_->graphics, brush.impl().brush, box.x, box.y, box.width, box.height);
}

void Graphics::fill_path(const Brush& brush, const Path& path) {
  if (is_null() || !path.impl().path || !brush.impl().brush) return;
  gp::GdipFillPath(impl_->graphics, brush.impl().brush, path.impl().path);
}

void Graphics::fill_region(const Brush& brush, const Region& region) {
  if (is_null() || !region.impl().region || !brush.impl().brush) return;
  // The copy is cut to a square of side kHugeSide centred on the world origin, and the caller's
  // region is left unchanged.
  Region cut = region;
  cut.combine(Region::from_rect({-kHugeSide / 2.0f, -kHugeSide / 2.0f, float(kHugeSide), float(kHugeSide)}),
              CombineMode::intersect);
  gp::GdipFillRegion(impl_->graphics, brush.impl().brush, cut.impl().region);
}

void Graphics::draw_line(const Pen& pen, PointF from, PointF to) {
  // The endpoints are checked as a rectangle whose width and height may be negative.
  if (is_null() || !within_drawing_range({from.x, from.y, to.x - from.x, to.y - from.y})) return;
  PenHolder p(pen);
  if (p.pen) gp::GdipDrawLine(impl_->graphics, p.pen, from.x, from.y, to.x, to.y);
}

void Graphics::draw_rect(const Pen& pen, const RectF& rect) {
  // A zero width or height is still drawn, as a line. Only negative sides are refused.
  if (is_null() || !within_drawing_range(rect) || rect.width < 0 || rect.height < 0) return;
  PenHolder p(pen);
  if (p.pen) gp::GdipDrawRectangle(impl_->graphics, p.pen, rect.x, rect.y, rect.width, rect.height);
}

void Graphics::draw_ellipse(const Pen& pen, const RectF& box) {
  if (is_null() || !within_drawing_range(box) || box.empty()) return;
  PenHolder p(pen);
  if (p.pen) gp::GdipDrawEllipse(impl_->graphics, p.pen, box.x, box.y, box.width, box.height);
}

void Graphics::draw_path(const Pen& pen, const Path& path) {
  // An empty path has nothing to stroke, so no pen is created for it.
  if (is_null() || !path.impl().path || path.is_empty()) return;
  PenHolder p(pen);
  if (p.pen) gp::GdipDrawPath(impl_->graphics, p.pen, path.impl().path);
}

// ----- images --------------------------------------------------------------------------------

void Graphics::draw_image(const Bitmap& image, float x, float y, float opacity) {
  // Draws the whole image at its natural size with its top-left corner at (x, y).
  draw_image(image, RectF{x, y, float(image.width()), float(image.height())},
             RectF{0, 0, float(image.width()), float(image.height())}, opacity);
}

void Graphics::draw_image(const Bitmap& image, const RectF& dest, float opacity) {
  draw_image(image, dest, RectF{0, 0, float(image.width()), float(image.height())}, opacity);
}

void Graphics::draw_image(const Bitmap& image, const RectF& dest, const RectF& source, float opacity) {
  // An opacity of zero or less draws nothing, and a NaN opacity is refused.
  if (is_null() || image.is_null() || !std::isfinite(opacity) || opacity <= 0) return;
  if (!within_drawing_range(dest) || !within_drawing_range(source) || dest.empty()) return;
  // A zero source side is refused, while negative sides pass on to the mirroring below.
  if (source.width == 0 || source.height == 0) return;
  // A source drawn on itself is read from a copy.
  Bitmap copy;
  const Bitmap* from = &image;
  if (image.impl() == impl_->target) {
    copy = image;
    from = &copy;
  }
  if (!from->impl()->bitmap()) return;
  // A negative source side mirrors: the area is read into a mirrored copy first.
  RectF src = source;
  Bitmap mirrored;
  if (src.width < 0 || src.height < 0) {
    const bool flip_x = src.width < 0, flip_y = src.height < 0;
    // The rectangle is normalised to positive sides. For example, {10, 0, -4, 2} becomes {6, 0, 4,
    // 2}.
    if (flip_x) src = {src.x + src.width, src.y, -src.width, src.height};
    if (flip_y) src = {src.x, src.y + src.height, src.width, -src.height};
    // The area is widened to whole pixels. A source running from x 6.5 to 9.5 gives an area from 6
    // to 10, 4 pixels wide.
    Rect area{int(std::floor(src.x)), int(std::floor(src.y)), int(std::ceil(src.right())) - int(std::floor(src.x)),
              int(std::ceil(src.bottom())) - int(std::floor(src.y))};
    mirrored = from->clone_area(area);
    if (mirrored.is_null()) return;
    MutablePixelView px = mirrored.mutable_pixels();
    // Rows are swapped from the outside in. The middle row of an odd height stays in place.
    if (flip_y)
      for (int y = 0; y < px.height / 2; ++y)
        std::swap_ranges(px.row(y), px.row(y) + px.width, px.row(px.height - 1 - y));
    if (flip_x)
      for (int y = 0; y < px.height; ++y) std::reverse(px.row(y), px.row(y) + px.width);
    // The part of the copy that the source rectangle covers, mirrored too.
    float left = flip_x ? float(area.right()) - src.right() : src.x - float(area.x);
    float top = flip_y ? float(area.bottom()) - src.bottom() : src.y - float(area.y);
    src = {left, top, src.width, src.height};
    from = &mirrored;
    if (!from->impl()->bitmap()) return;
  }
  // GDI+ takes the top-left, top-right and bottom-left corners and derives the fourth, so these
  // three fix the scaling onto dest.
  Gdiplus::PointF corners[3] = {{dest.x, dest.y}, {dest.right(), dest.y}, {dest.x, dest.bottom()}};
  Gdiplus::GpImageAttributes* attributes = nullptr;
  if (opacity < 1.0f && gp::GdipCreateImageAttributes(&attributes) == Gdiplus::Ok) {
    Gdiplus::ColorMatrix matrix{};
    // Identity matrix except for alpha, which is scaled by opacity. At full opacity no matrix is
    // set.
    for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1.0f;
    matrix.m[3][3] = opacity;
    gp::GdipSetImageAttributesColorMatrix(attributes, Gdiplus::ColorAdjustTypeDefault, TRUE, &matrix, nullptr,
                                          Gdiplus::ColorMatrixFlagsDefault);
  }
  // Attributes are still needed for the wrap mode. If they cannot be created, the image is drawn
  // without them.
  if (!attributes && gp::GdipCreateImageAttributes(&attributes) != Gdiplus::Ok) attributes = nullptr;
  // Edge pixels repeat instead of fading into transparency when scaled.
  if (attributes) gp::GdipSetImageAttributesWrapMode(attributes, Gdiplus::WrapModeTileFlipXY, 0, FALSE);
  // Images map pixel areas onto pixel areas: pixel (i, j) covers i..i+1, j..j+1.
  gp::GdipSetPixelOffsetMode(impl_->graphics, Gdiplus::PixelOffsetModeHalf);
  gp::GdipDrawImagePointsRect(impl_->graphics, from->impl()->bitmap(), corners, 3, src.x, src.y, src.width, src.height,
                              Gdiplus::UnitPixel, attributes, nullptr, nullptr);
  // Restores the no-offset mode set in the constructor, so later fills and strokes are not shifted
  // by half a pixel.
  gp::GdipSetPixelOffsetMode(impl_->graphics, Gdiplus::PixelOffsetModeNone);
  if (attributes) gp::GdipDisposeImageAttributes(attributes);
}

}  // namespace platform::gfx
