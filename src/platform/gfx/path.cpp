/*
 * Builds paths on QPainterPath with GDI+-style figures. figure_open records whether the next line
 * or arc continues the current subpath with a connecting line or starts a new one. Lines and arcs
 * leave the figure open, while rectangles, ellipses and polygons add closed subpaths and end it,
 * as do close_figure and start_figure. Arc angles are converted from the clockwise, y-down
 * convention to Qt's counter-clockwise one, and on non-circular ellipses they are first turned
 * into parametric angles.
 */
#include "gfx_internal.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::gfx {
namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;

// Angle on the ellipse's parameter circle for a geometric angle (both in degrees, y down).
double parametric_angle(double degrees, double rx, double ry) {
  // On an ellipse the point at geometric angle θ has parameter t with tan t = (rx/ry)·tan θ. For
  // rx = 2, ry = 1 and θ = 45°, t is atan2(1.41, 0.71), about 63.4°.
  double r = degrees / kDegrees;
  return std::atan2(rx * std::sin(r), ry * std::cos(r)) * kDegrees;
}

bool finite_point(PointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

Path::Path() : impl_(std::make_unique<Impl>()) {}
Path::Path(const Path& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
// Swapping leaves the moved-from path holding a valid empty Impl.
Path::Path(Path&& other) noexcept : impl_(std::make_unique<Impl>()) { impl_.swap(other.impl_); }
Path& Path::operator=(const Path& other) {
  if (this != &other) *impl_ = *other.impl_;
  return *this;
}
Path& Path::operator=(Path&& other) noexcept {
  // The moved-from path receives this path's previous contents.
  impl_.swap(other.impl_);
  return *this;
}
Path::~Path() = default;

void Path::add_line(PointF from, PointF to) {
  if (!finite_point(from) || !finite_point(to)) return;
  if (impl_->figure_open)
    impl_->path.lineTo(from.x, from.y);
  else
    impl_->path.moveTo(from.x, from.y);
  impl_->path.lineTo(to.x, to.y);
  impl_->figure_open = true;
}

void Path::add_arc(const RectF& box, float start_degrees, float sweep_degrees) {
  if (!finite_rect(box) || box.empty() || !std::isfinite(start_degrees) || !std::isfinite(sweep_degrees)) return;
  double rx = box.width / 2.0, ry = box.height / 2.0;
  double start = start_degrees, sweep = std::clamp<double>(sweep_degrees, -360.0, 360.0);
  // Circles and full turns need no conversion.
  if (rx != ry && std::abs(sweep) < 360.0) {
    double t0 = parametric_angle(start, rx, ry);
    double t1 = parametric_angle(start + sweep, rx, ry);
    double dt = t1 - t0;
    // The parametric sweep is brought to the same sign as the requested one. A start of 170° with
    // a sweep of 20° ends near -170°, so dt of about -340 becomes about 20.
    if (sweep > 0) {
      while (dt < 0) dt += 360.0;
    } else {
      while (dt > 0) dt -= 360.0;
    }
    start = t0;
    sweep = dt;
  }
  // Qt counts angles counter-clockwise; ours run clockwise on screen.
  QRectF r = to_qrect(box);
  // With no open figure the arc starts a new subpath at its first point. Otherwise arcTo joins it
  // to the current point with a line.
  if (!impl_->figure_open) impl_->path.arcMoveTo(r, -start);
  impl_->path.arcTo(r, -start, -sweep);
  impl_->figure_open = true;
}

void Path::add_rect(const RectF& rect) {
  if (!finite_rect(rect)) return;
  impl_->path.addRect(to_qrect(rect));
  impl_->figure_open = false;
}

void Path::add_ellipse(const RectF& box) {
  if (!finite_rect(box)) return;
  impl_->path.addEllipse(to_qrect(box));
  impl_->figure_open = false;
}

void Path::add_polygon(const std::vector<PointF>& points) {
  if (points.size() < 2) return;
  QPolygonF polygon;
  polygon.reserve(qsizetype(points.size()));
  for (PointF p : points) {
    // A single non-finite point drops the whole polygon, since the check runs before anything is
    // added.
    if (!finite_point(p)) return;
    polygon << QPointF(p.x, p.y);
  }
  impl_->path.addPolygon(polygon);
  impl_->path.closeSubpath();
  impl_->figure_open = false;
}

void Path::close_figure() {
  if (impl_->figure_open) impl_->path.closeSubpath();
  impl_->figure_open = false;
}

void Path::start_figure() { impl_->figure_open = false; }

// Replaces the whole Impl, which also clears the figure flag.
void Path::reset() { *impl_ = Impl(); }

bool Path::is_empty() const { return impl_->path.isEmpty(); }

RectF Path::bounds() const { return from_qrect(impl_->path.boundingRect()); }

bool Path::contains(PointF point) const { return impl_->path.contains(QPointF(point.x, point.y)); }

std::vector<PointF> Path::flattened() const {
  std::vector<PointF> points;
  // All subpaths are concatenated into one list of points.
  for (const QPolygonF& polygon : impl_->path.toSubpathPolygons())
    for (const QPointF& p : polygon) points.push_back({float(p.x()), float(p.y())});
  return points;
}

}  // namespace platform::gfx
