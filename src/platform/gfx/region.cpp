/*
 * Implements regions on one Area value of four kinds: empty, infinite, a set of whole pixels
 * (QRegion) or a vector shape (QPainterPath). Each Region holds an Impl with one Area, and every
 * Region method works through it. combine_areas uses QRegion arithmetic while both sides are pixel
 * kinds and switches to path arithmetic once either side is a shape. Rectangles become pixel sets
 * by rounding their edges up, and round rectangles are rasterised to pixels at once. Point tests
 * snap to the pixel that holds the point, so any point inside one pixel gets the same answer.
 */
#include "gfx_internal.h"

#include <QPolygon>
#include <QTransform>

#include <cmath>

namespace platform::gfx {

// ----- Area -------------------------------------------------------------------------------

Area Area::infinite() {
  Area a;
  a.kind = Kind::infinite;
  return a;
}

Area Area::from_pixels(const QRegion& r) {
  Area a;
  // An empty QRegion becomes Kind::empty, so emptiness can be read from the kind alone.
  a.kind = r.isEmpty() ? Kind::empty : Kind::pixels;
  a.pixels = r;
  return a;
}

Area Area::from_shape(const QPainterPath& p) {
  Area a;
  // A path without area, such as a lone line whose bounding box is zero wide, gives the default
  // Area, the same value combine_areas returns for an empty intersection.
  if (p.isEmpty() || p.boundingRect().isEmpty()) return a;
  a.kind = Kind::shape;
  a.shape = p;
  return a;
}

bool Area::contains(const QPointF& qt_point) const {
  switch (kind) {
    case Kind::empty: return false;
    case Kind::infinite: return true;
    // floor rather than truncation, so the point (2.7, -0.3) tests pixel (2, -1), not (2, 0).
    case Kind::pixels: return pixels.contains(QPoint(int(std::floor(qt_point.x())), int(std::floor(qt_point.y()))));
    case Kind::shape:
      // A shape is tested at the centre of the pixel that holds the point, so every point in that
      // pixel answers alike.
      return shape.contains(QPointF(std::floor(qt_point.x()) + kPixelCentre, std::floor(qt_point.y()) + kPixelCentre));
  }
  return false;
}

QRectF Area::bounds() const {
  switch (kind) {
    case Kind::empty: return QRectF();
    case Kind::infinite: return QRectF(huge_rect());
    case Kind::pixels: return QRectF(pixels.boundingRect());
    // toAlignedRect widens fractional path bounds to whole pixels, matching the integer bounds of
    // the other kinds.
    case Kind::shape: return QRectF(shape.boundingRect().toAlignedRect());
  }
  return QRectF();
}

QRegion Area::to_pixels() const {
  switch (kind) {
    case Kind::empty: return QRegion();
    case Kind::infinite: return QRegion(huge_rect());
    case Kind::pixels: return pixels;
    case Kind::shape: {
      QRegion region;
      // Each closed polygon of the path is rounded to integer points and rasterised with the
      // path's fill rule; their union is the pixel set.
      for (const QPolygonF& polygon : shape.toFillPolygons())
        region = region.united(QRegion(polygon.toPolygon(), shape.fillRule()));
      return region;
    }
  }
  return QRegion();
}

QPainterPath Area::to_shape() const {
  QPainterPath path;
  switch (kind) {
    case Kind::empty: break;
    case Kind::infinite: path.addRect(QRectF(huge_rect())); break;
    case Kind::pixels: path.addRegion(pixels); break;
    case Kind::shape: path = shape; break;
  }
  return path;
}

void Area::translate(qreal dx, qreal dy) {
  if (kind == Kind::pixels) {
    // Whole offsets keep the pixel set exact: dx = 3.0 shifts the QRegion by 3. An offset such as
    // 0.5 first turns the area into a shape, which is then moved below.
    if (dx == std::round(dx) && dy == std::round(dy)) {
      pixels.translate(int(dx), int(dy));
      return;
    }
    *this = from_shape(to_shape());
  }
  // Also reached by a pixel area that was just turned into a shape. Empty and infinite areas do
  // not move.
  if (kind == Kind::shape) shape.translate(dx, dy);
}

namespace {

// Empty and infinite count as pixel kinds because to_pixels gives both an exact QRegion, the
// infinite one as huge_rect.
bool is_pixel_kind(const Area& a) { return a.kind != Area::Kind::shape; }

Area combine_pixels(const QRegion& a, const QRegion& b, CombineMode mode) {
  switch (mode) {
    case CombineMode::replace: return Area::from_pixels(b);
    case CombineMode::intersect: return Area::from_pixels(a.intersected(b));
    case CombineMode::unite: return Area::from_pixels(a.united(b));
    case CombineMode::exclusive_or: return Area::from_pixels(a.xored(b));
    case CombineMode::exclude: return Area::from_pixels(a.subtracted(b));
    // The reverse of exclude: what is in b but not in a.
    case CombineMode::complement: return Area::from_pixels(b.subtracted(a));
  }
  return Area::from_pixels(b);
}

Area combine_shapes(const QPainterPath& a, const QPainterPath& b, CombineMode mode) {
  switch (mode) {
    case CombineMode::replace: return Area::from_shape(b);
    case CombineMode::intersect: return Area::from_shape(a.intersected(b));
    case CombineMode::unite: return Area::from_shape(a.united(b));
    // QPainterPath has no xor of its own, so it is built as the union minus the intersection.
    case CombineMode::exclusive_or: return Area::from_shape(a.united(b).subtracted(a.intersected(b)));
    case CombineMode::exclude: return Area::from_shape(a.subtracted(b));
    case CombineMode::complement: return Area::from_shape(b.subtracted(a));
  }
  return Area::from_shape(b);
}

}  // namespace

Area combine_areas(const Area& current, const Area& next, CombineMode mode) {
  using Kind = Area::Kind;
  // next comes back unchanged, so a shape stays a shape and an infinite area stays infinite.
  if (mode == CombineMode::replace) return next;
  // Shortcuts that keep an infinite area exact and avoid shape arithmetic.
  if (mode == CombineMode::intersect) {
    // The other area is returned as it is, not clipped to huge_rect.
    if (current.kind == Kind::infinite) return next;
    if (next.kind == Kind::infinite) return current;
    if (current.kind == Kind::empty || next.kind == Kind::empty) return Area();
  }
  if (mode == CombineMode::unite && (current.kind == Kind::infinite || next.kind == Kind::infinite)) {
    return Area::infinite();
  }
  if (is_pixel_kind(current) && is_pixel_kind(next)) return combine_pixels(current.to_pixels(), next.to_pixels(), mode);
  return combine_shapes(current.to_shape(), next.to_shape(), mode);
}

QRegion pixels_of_rect(const RectF& r) {
  // A pixel is inside when its top-left corner lies in the half-open rectangle. Example: x = 0.5,
  // width 2 gives left = ceil(0.5) = 1 and right = ceil(2.5) = 3, so pixels 1 and 2.
  if (!finite_rect(r) || r.empty()) return QRegion();
  double left = std::ceil(double(r.x)), top = std::ceil(double(r.y));
  double right = std::ceil(double(r.x) + r.width), bottom = std::ceil(double(r.y) + r.height);
  // Clamped to huge_rect before toRect, so very large doubles never reach the int conversion.
  QRectF clamped = QRectF(left, top, right - left, bottom - top).intersected(QRectF(huge_rect()));
  return QRegion(clamped.toRect());
}

// ----- Region -----------------------------------------------------------------------------

Region::Region() : impl_(std::make_unique<Impl>()) {}
Region::Region(const Region& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
// The moved-from Region receives a fresh Impl, so it stays usable.
Region::Region(Region&& other) noexcept : impl_(std::make_unique<Impl>()) { impl_.swap(other.impl_); }
Region& Region::operator=(const Region& other) {
  if (this != &other) *impl_ = *other.impl_;
  return *this;
}
Region& Region::operator=(Region&& other) noexcept {
  // Swapping hands this Region's old area to `other`, which then destroys it.
  impl_.swap(other.impl_);
  return *this;
}
Region::~Region() = default;

Region Region::infinite() {
  Region r;
  r.impl_->area = Area::infinite();
  return r;
}

Region Region::from_rect(const RectF& rect) {
  Region r;
  r.impl_->area = Area::from_pixels(pixels_of_rect(rect));
  return r;
}

Region Region::from_path(const Path& path) {
  Region r;
  r.impl_->area = Area::from_shape(path.impl().path);
  return r;
}

Region Region::from_round_rect(int left, int top, int right, int bottom, int corner_width, int corner_height) {
  Region r;
  if (right <= left || bottom <= top) return r;
  QPainterPath path;
  // The corner sizes are full ellipse sizes, halved into radii; negative sizes count as 0.
  path.addRoundedRect(QRectF(left, top, right - left, bottom - top), std::max(0, corner_width) / 2.0,
                      std::max(0, corner_height) / 2.0);
  // Rasterised at once, so the result is a pixel set and not a shape.
  r.impl_->area = Area::from_pixels(Area::from_shape(path).to_pixels());
  return r;
}

void Region::combine(const Region& other, CombineMode mode) {
  impl_->area = combine_areas(impl_->area, other.impl_->area, mode);
}

void Region::translate(float dx, float dy) {
  if (std::isfinite(dx) && std::isfinite(dy)) impl_->area.translate(dx, dy);
}

bool Region::is_empty() const { return impl_->area.kind == Area::Kind::empty; }
bool Region::is_infinite() const { return impl_->area.kind == Area::Kind::infinite; }

bool Region::contains(float x, float y) const {
  // Non-finite coordinates are never contained.
  return std::isfinite(x) && std::isfinite(y) && impl_->area.contains(QPointF(x, y));
}

RectF Region::bounds() const { return from_qrect(impl_->area.bounds()); }

std::vector<Rect> Region::rects() const {
  std::vector<Rect> out;
  // Iterating a QRegion gives its rectangles. An infinite area lists huge_rect, and a shape is
  // rasterised first.
  for (const QRect& r : impl_->area.to_pixels()) out.push_back({r.x(), r.y(), r.width(), r.height()});
  return out;
}

}  // namespace platform::gfx
