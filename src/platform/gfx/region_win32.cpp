/*
 * Implements the same Region interface on a GDI+ region handle that Impl owns and deletes in its
 * destructor. Each Region starts from a fresh handle that is set empty. When GDI+ is not ready the
 * handle stays null, and every method checks for that and answers as an empty region would. Copies
 * clone the handle and moves swap the Impl pointers. The empty and infinite tests need a Graphics
 * from reference_graphics. rects reads the region's scans with an identity matrix, and bounds is
 * computed from those scans.
 */
#include "gdiplus_win32.h"

#include <algorithm>

namespace platform::gfx {
namespace {

Gdiplus::GpRegion* new_region() {
  Gdiplus::GpRegion* region = nullptr;
  if (gdiplus_ready()) gp::GdipCreateRegion(&region);  // infinite
  return region;
}

Gdiplus::GpRegion* clone(Gdiplus::GpRegion* region) {
  Gdiplus::GpRegion* copy = nullptr;
  if (region) gp::GdipCloneRegion(region, &copy);
  return copy;
}

}  // namespace

Region::Impl::~Impl() {
  if (region) gp::GdipDeleteRegion(region);
}

Region::Region() : impl_(std::make_unique<Impl>()) {
  impl_->region = new_region();
  // A new region is infinite, so the constructor empties it to match the default of an empty
  // region.
  if (impl_->region) gp::GdipSetEmpty(impl_->region);
}

Region Region::infinite() {
  Region r;
  if (r.impl_->region) gp::GdipSetInfinite(r.impl_->region);
  return r;
}

Region Region::from_rect(const RectF& rect) {
  Region r;
  // A non-finite or empty rectangle, or a missing handle, leaves the region empty.
  if (!finite_rect(rect) || rect.empty() || !r.impl_->region) return r;
  RectF cut = rect;
  // Each edge beyond the drawing range is clamped to ±kHugeSide, and width and height are rebuilt
  // from the clamped edges, so the part within range keeps its place.
  if (!within_drawing_range(cut)) {
    const float limit = float(kHugeSide);
    float right = std::clamp(rect.right(), -limit, limit), bottom = std::clamp(rect.bottom(), -limit, limit);
    cut.x = std::clamp(rect.x, -limit, limit);
    cut.y = std::clamp(rect.y, -limit, limit);
    cut.width = right - cut.x;
    cut.height = bottom - cut.y;
  }
  Gdiplus::RectF gp_rect = to_gp(cut);
  // Replace turns the empty region into exactly this rectangle.
  gp::GdipCombineRegionRect(r.impl_->region, &gp_rect, Gdiplus::CombineModeReplace);
  return r;
}

Region Region::from_path(const Path& path) {
  Region r;
  if (r.impl_->region && path.impl().path)
    gp::GdipCombineRegionPath(r.impl_->region, path.impl().path, Gdiplus::CombineModeReplace);
  return r;
}

// The window system's own rounded region, whose right and bottom edges lie one pixel inside
// the coordinates it is given: (right, bottom) themselves stay outside.
Region Region::from_round_rect(int left, int top, int right, int bottom, int corner_width, int corner_height) {
  Region r;
  if (!r.impl_->region || right <= left || bottom <= top) return r;
  // Passing right + 1 and bottom + 1 makes the covered pixels run from left to right - 1 and from
  // top to bottom - 1.
  HRGN rgn = CreateRoundRectRgn(left, top, right + 1, bottom + 1, corner_width, corner_height);
  if (!rgn) return r;
  Gdiplus::GpRegion* shaped = nullptr;
  // The empty handle is replaced only when the conversion succeeds; otherwise the region stays
  // empty.
  if (gp::GdipCreateRegionHrgn(rgn, &shaped) == Gdiplus::Ok) {
    gp::GdipDeleteRegion(r.impl_->region);
    r.impl_->region = shaped;
  }
  // GDI+ builds its own region from the HRGN, so the HRGN is deleted on every path after it was
  // created.
  DeleteObject(rgn);
  return r;
}

// Cloning a null handle gives null, so a copy of a region without GDI+ is also empty.
Region::Region(const Region& other) : impl_(std::make_unique<Impl>()) { impl_->region = clone(other.impl_->region); }
Region::Region(Region&& other) noexcept : impl_(std::make_unique<Impl>()) { impl_.swap(other.impl_); }
Region& Region::operator=(const Region& other) {
  if (this != &other) {
    auto copy = std::make_unique<Impl>();
    copy->region = clone(other.impl_->region);
    // The clone is made before the old Impl is released; assigning the unique_ptr then deletes the
    // old handle through Impl's destructor.
    impl_ = std::move(copy);
  }
  return *this;
}
Region& Region::operator=(Region&& other) noexcept {
  impl_.swap(other.impl_);
  return *this;
}
Region::~Region() = default;

void Region::combine(const Region& other, CombineMode mode) {
  // The cast passes CombineMode's value straight to GDI+, so the two enums must number their modes
  // alike.
  if (impl_->region && other.impl_->region)
    gp::GdipCombineRegionRegion(impl_->region, other.impl_->region, static_cast<Gdiplus::CombineMode>(mode));
}

void Region::translate(float dx, float dy) {
  if (impl_->region && std::isfinite(dx) && std::isfinite(dy)) gp::GdipTranslateRegion(impl_->region, dx, dy);
}

bool Region::is_empty() const {
  // With no handle or no reference graphics, the region reports empty; is_infinite reports false
  // in the same case.
  BOOL empty = TRUE;
  ReferenceGraphics ref = reference_graphics();
  if (impl_->region && ref.graphics) gp::GdipIsEmptyRegion(impl_->region, ref.graphics, &empty);
  return empty != FALSE;
}

bool Region::is_infinite() const {
  BOOL infinite = FALSE;
  ReferenceGraphics ref = reference_graphics();
  if (impl_->region && ref.graphics) gp::GdipIsInfiniteRegion(impl_->region, ref.graphics, &infinite);
  return infinite != FALSE;
}

bool Region::contains(float x, float y) const {
  BOOL inside = FALSE;
  if (impl_->region && std::isfinite(x) && std::isfinite(y))
    gp::GdipIsVisibleRegionPoint(impl_->region, x, y, nullptr, &inside);
  return inside != FALSE;
}

std::vector<Rect> Region::rects() const {
  std::vector<Rect> result;
  if (!impl_->region) return result;
  // An infinite region is given as one square of side kHugeSide centred on the origin instead of
  // reading scans.
  if (is_infinite()) return {{-kHugeSide / 2, -kHugeSide / 2, kHugeSide, kHugeSide}};
  Gdiplus::GpMatrix* identity = nullptr;
  if (gp::GdipCreateMatrix(&identity) != Gdiplus::Ok) return result;
  UINT count = 0;
  // The count comes first to size the array; `filled` then receives how many scans were actually
  // written.
  if (gp::GdipGetRegionScansCount(impl_->region, &count, identity) == Gdiplus::Ok && count > 0) {
    std::vector<Gdiplus::Rect> scans(count);
    INT filled = INT(count);
    if (gp::GdipGetRegionScansI(impl_->region, scans.data(), &filled, identity) == Gdiplus::Ok)
      for (INT i = 0; i < filled; ++i)
        if (scans[size_t(i)].Width > 0 && scans[size_t(i)].Height > 0)
          result.push_back({scans[size_t(i)].X, scans[size_t(i)].Y, scans[size_t(i)].Width, scans[size_t(i)].Height});
  }
  // The matrix is deleted whether or not the scans could be read.
  gp::GdipDeleteMatrix(identity);
  return result;
}

// The whole pixels of the region's scans: GDI+'s own bounds of a curved region are fractional.
RectF Region::bounds() const {
  // The union of the scans; a region without scans gives the default RectF.
  std::vector<Rect> parts = rects();
  if (parts.empty()) return {};
  int left = parts[0].x, top = parts[0].y, right = parts[0].right(), bottom = parts[0].bottom();
  for (const Rect& p : parts) {
    left = std::min(left, p.x);
    top = std::min(top, p.y);
    right = std::max(right, p.right());
    bottom = std::max(bottom, p.bottom());
  }
  return {float(left), float(top), float(right - left), float(bottom - top)};
}

}  // namespace platform::gfx
