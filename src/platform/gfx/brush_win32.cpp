/*
 * Builds the same brush kinds on GDI+ flat-API objects, each owned by a shared Impl whose
 * destructor deletes it. When GDI+ is not running or makes no gradient, the brush falls back to a
 * solid one in the start or surround colour. A solid brush made without GDI+ holds a null object.
 * Clamped linear gradients are emulated by widening the rectangle and holding the end colours.
 */
#include "gdiplus_win32.h"

#include <algorithm>

namespace platform::gfx {
namespace {

std::shared_ptr<Brush::Impl> solid_impl(Argb colour) {
  auto impl = std::make_shared<Brush::Impl>();
  // Without GDI+ the Impl keeps a null brush rather than failing.
  if (gdiplus_ready()) {
    Gdiplus::GpSolidFill* fill = nullptr;
    gp::GdipCreateSolidFill(colour, &fill);
    impl->brush = fill;
  }
  return impl;
}

// The numeric value is passed through unchanged, so each WrapMode must equal the GDI+ mode it
// names.
Gdiplus::WrapMode wrap_of(WrapMode wrap) { return static_cast<Gdiplus::WrapMode>(int(wrap)); }

// The brush over a gradient GDI+ made, or the start colour's when it made none.
std::shared_ptr<Brush::Impl> line_or_solid(Gdiplus::GpLineGradient* line, Argb from) {
  if (!line) return solid_impl(from);
  auto impl = std::make_shared<Brush::Impl>();
  impl->brush = line;
  return impl;
}

}  // namespace

Brush::Impl::~Impl() {
  if (brush) gp::GdipDeleteBrush(brush);
}

Brush::Brush() : impl_(solid_impl(0)) {}

Brush Brush::solid(Argb colour) {
  Brush b;
  b.impl_ = solid_impl(colour);
  return b;
}

namespace {

// GDI+ makes no linear gradient that clamps. Along a horizontal or vertical axis the clamp is
// the same gradient over a rectangle stretched far both ways, its colours held constant
// outside the given band; the diagonal modes tile instead (the same inside the rectangle).
std::shared_ptr<Brush::Impl> clamped_linear(const RectF& rect, Argb from, Argb to, LinearMode mode) {
  const bool horizontal = mode == LinearMode::horizontal;
  const bool along_axis = horizontal || mode == LinearMode::vertical;
  constexpr float reach = 65536.0f;
  RectF wide = rect;
  if (horizontal) {
    wide.x -= reach;
    wide.width += 2 * reach;
  } else if (along_axis) {
    wide.y -= reach;
    wide.height += 2 * reach;
  }
  Gdiplus::RectF r = to_gp(wide);
  Gdiplus::GpLineGradient* line = nullptr;
  gp::GdipCreateLineBrushFromRect(&r, from, to, static_cast<Gdiplus::LinearGradientMode>(int(mode)),
                                  Gdiplus::WrapModeTile, &line);
  // Example: a horizontal rect at x 10 with width 100 widens to width 131172. The stops at 0,
  // 65536/131172, 65636/131172 and 1 hold `from` up to the band's left edge and `to` past its
  // right edge, so the colour changes only across the original width.
  if (line != nullptr && along_axis) {
    const float length = horizontal ? wide.width : wide.height;
    const float band = horizontal ? rect.width : rect.height;
    Gdiplus::ARGB colours[4] = {from, from, to, to};
    float positions[4] = {0.0f, reach / length, (reach + band) / length, 1.0f};
    gp::GdipSetLinePresetBlend(line, colours, positions, 4);
  }
  return line_or_solid(line, from);
}

}  // namespace

Brush Brush::linear(const RectF& rect, Argb from, Argb to, LinearMode mode, WrapMode wrap) {
  // Rectangles that are non-finite, empty or beyond the exact GDI+ range give a solid brush of
  // `from`.
  if (!within_drawing_range(rect) || rect.empty()) return solid(from);
  if (wrap == WrapMode::clamp) {
    Brush b;
    b.impl_ = clamped_linear(rect, from, to, mode);
    return b;
  }
  Gdiplus::RectF r = to_gp(rect);
  Gdiplus::GpLineGradient* line = nullptr;
  gp::GdipCreateLineBrushFromRect(&r, from, to, static_cast<Gdiplus::LinearGradientMode>(int(mode)), wrap_of(wrap),
                                  &line);
  Brush b;
  b.impl_ = line_or_solid(line, from);
  return b;
}

Brush Brush::linear_angle(const RectF& rect, Argb from, Argb to, float angle_degrees, WrapMode wrap) {
  if (!within_drawing_range(rect) || rect.empty() || !std::isfinite(angle_degrees)) return solid(from);
  Gdiplus::RectF r = to_gp(rect);
  Gdiplus::GpLineGradient* line = nullptr;
  gp::GdipCreateLineBrushFromRectWithAngle(&r, from, to, angle_degrees, TRUE, wrap_of(wrap), &line);
  Brush b;
  b.impl_ = line_or_solid(line, from);
  return b;
}

Brush Brush::path_gradient(const Path& path, Argb centre, Argb surround, float focus_x, float focus_y) {
  RectF box = path.bounds();
  if (path.is_empty() || box.empty() || !within_drawing_range(box)) return solid(surround);
  Gdiplus::GpPathGradient* gradient = nullptr;
  // If the gradient cannot be made from the path's outline, the brush becomes a solid surround
  // brush.
  if (gp::GdipCreatePathGradientFromPath(path.impl().path, &gradient) != Gdiplus::Ok || !gradient)
    return solid(surround);
  // The centre is the middle of the bounding box, not a point GDI+ computes from the path.
  Gdiplus::PointF middle(box.x + box.width / 2, box.y + box.height / 2);
  gp::GdipSetPathGradientCenterPoint(gradient, &middle);
  gp::GdipSetPathGradientCenterColor(gradient, centre);
  INT count = 1;
  const Gdiplus::ARGB rim = surround;
  // A single surround colour covers the whole boundary.
  gp::GdipSetPathGradientSurroundColorsWithCount(gradient, &rim, &count);
  auto unit = [](float f) { return std::isfinite(f) ? std::clamp(f, 0.0f, 1.0f) : 0.0f; };
  // Each focus is clamped to 0..1, with non-finite values taken as 0. Focus scales are set only
  // when one of them is positive, so two zeros leave GDI+'s default.
  if (unit(focus_x) > 0 || unit(focus_y) > 0)
    gp::GdipSetPathGradientFocusScales(gradient, unit(focus_x), unit(focus_y));
  auto impl = std::make_shared<Impl>();
  impl->brush = gradient;
  Brush b;
  b.impl_ = impl;
  return b;
}

}  // namespace platform::gfx
