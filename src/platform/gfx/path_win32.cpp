/*
 * Implements Path on a GDI+ path object with alternate fill mode. GDI+ tracks open figures itself,
 * so each method forwards to the flat API after checking the handle and its input. If GDI+ is not
 * ready or creation fails, path stays null: every edit does nothing, is_empty reports true, and
 * the queries return empty results. bounds and flattened work on a flattened clone, so the stored
 * curves are never altered.
 */
#include "gdiplus_win32.h"

#include <algorithm>
#include <limits>

namespace platform::gfx {
namespace {

bool finite_point(PointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

Path::Impl::Impl() {
  if (gdiplus_ready()) gp::GdipCreatePath(Gdiplus::FillModeAlternate, &path);
}
Path::Impl::Impl(const Impl& other) {
  // A copy of a null path stays null.
  if (other.path) gp::GdipClonePath(other.path, &path);
}
Path::Impl::~Impl() {
  if (path) gp::GdipDeletePath(path);
}

Path::Path() : impl_(std::make_unique<Impl>()) {}
Path::Path(const Path& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
Path::Path(Path&& other) noexcept : impl_(std::make_unique<Impl>()) { impl_.swap(other.impl_); }
Path& Path::operator=(const Path& other) {
  // A fresh clone replaces the old Impl, whose destructor deletes its GDI+ path.
  if (this != &other) impl_ = std::make_unique<Impl>(*other.impl_);
  return *this;
}
Path& Path::operator=(Path&& other) noexcept {
  impl_.swap(other.impl_);
  return *this;
}
Path::~Path() = default;

// GDI+ paths join a new segment to the open figure with a line, as ours do.
void Path::add_line(PointF from, PointF to) {
  if (!impl_->path || !finite_point(from) || !finite_point(to)) return;
  gp::GdipAddPathLine(impl_->path, from.x, from.y, to.x, to.y);
}

void Path::add_arc(const RectF& box, float start_degrees, float sweep_degrees) {
  // Unlike the Qt build, arcs here must lie within the drawing range, not just be finite.
  if (!impl_->path || !within_drawing_range(box) || box.empty() || !std::isfinite(start_degrees) ||
      !std::isfinite(sweep_degrees))
    return;
  gp::GdipAddPathArc(impl_->path, box.x, box.y, box.width, box.height, start_degrees,
                     std::clamp(sweep_degrees, -360.0f, 360.0f));
}

void Path::add_rect(const RectF& rect) {
  if (impl_->path && within_drawing_range(rect))
    gp::GdipAddPathRectangle(impl_->path, rect.x, rect.y, rect.width, rect.height);
}

void Path::add_ellipse(const RectF& box) {
  if (impl_->path && within_drawing_range(box))
    gp::GdipAddPathEllipse(impl_->path, box.x, box.y, box.width, box.height);
}

void Path::add_polygon(const std::vector<PointF>& points) {
  if (!impl_->path || points.size() < 2) return;
  std::vector<Gdiplus::PointF> gp_points;
  gp_points.reserve(points.size());
  for (PointF p : points) {
    if (!finite_point(p)) return;
    gp_points.emplace_back(p.x, p.y);
  }
  gp::GdipAddPathPolygon(impl_->path, gp_points.data(), INT(gp_points.size()));
}

void Path::close_figure() {
  if (impl_->path) gp::GdipClosePathFigure(impl_->path);
}
void Path::start_figure() {
  if (impl_->path) gp::GdipStartPathFigure(impl_->path);
}
void Path::reset() {
  if (impl_->path) gp::GdipResetPath(impl_->path);
}

bool Path::is_empty() const {
  INT count = 0;
  // A failed count query is also reported as empty.
  return !impl_->path || gp::GdipGetPointCount(impl_->path, &count) != Gdiplus::Ok || count == 0;
}

// From the flattened outline: GDI+'s own bounds of curves include their control points.
RectF Path::bounds() const {
  std::vector<PointF> points = flattened();
  if (points.empty()) return {};
  // Starting from the extremes lets the first point set all four edges. A single point gives a
  // zero-size rectangle.
  float left = std::numeric_limits<float>::max(), top = left, right = -left, bottom = -left;
  for (PointF p : points) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  return {left, top, right - left, bottom - top};
}

bool Path::contains(PointF point) const {
  BOOL inside = FALSE;
  if (!impl_->path || !finite_point(point)) return false;
  // With no graphics the point is tested in the path's own coordinates under its alternate fill
  // mode. A failed call leaves inside FALSE.
  gp::GdipIsVisiblePathPoint(impl_->path, point.x, point.y, nullptr, &inside);
  return inside != FALSE;
}

std::vector<PointF> Path::flattened() const {
  std::vector<PointF> points;
  // Flattening rewrites the path it is given, hence the copy. The 0.25 is the flatness tolerance
  // passed to GDI+.
  Impl copy(*impl_);
  INT count = 0;
  if (!copy.path || gp::GdipFlattenPath(copy.path, nullptr, 0.25f) != Gdiplus::Ok ||
      gp::GdipGetPointCount(copy.path, &count) != Gdiplus::Ok || count <= 0)
    return points;
  std::vector<Gdiplus::PointF> gp_points(static_cast<size_t>(count));
  if (gp::GdipGetPathPoints(copy.path, gp_points.data(), count) != Gdiplus::Ok) return points;
  for (const auto& p : gp_points) points.push_back({p.X, p.Y});
  return points;
}

}  // namespace platform::gfx
