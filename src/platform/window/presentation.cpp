// Window regions and the presentation of back buffers.
#include "presentation.h"

#include "global_alpha.h"

#include "event_loop.h"
#include "ui_state.h"
#include "window_widget.h"

#include <QBitmap>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace platform::window::detail {

bool valid_view(const pixel_view& view) {
  return view.pixels != nullptr && view.width > 0 && view.height > 0 && view.stride >= view.width * 4;
}

QRect qt_rect(rect r) { return QRect(r.left, r.top, r.width(), r.height()); }

}  // namespace platform::window::detail

namespace platform::window {
namespace {

using detail::qt_rect;
using detail::valid_view;

const std::uint32_t* row_of(const pixel_view& view, int y) {
  return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const unsigned char*>(view.pixels) +
                                                static_cast<std::ptrdiff_t>(y) * view.stride);
}

// Copies the area of the buffer into the surface; opaque makes every copied pixel's alpha 255
// (what a window that is not layered shows of a 32-bit buffer).
void copy_into_surface(QImage& surface, const pixel_view& view, QRect area, bool opaque) {
  area &= QRect(0, 0, view.width, view.height) & surface.rect();
  if (area.isEmpty()) return;
  const std::size_t bytes = static_cast<std::size_t>(area.width()) * 4;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    auto* target = reinterpret_cast<std::uint32_t*>(surface.scanLine(y)) + area.left();
    std::memcpy(target, row_of(view, y) + area.left(), bytes);
    if (opaque) {
      for (int x = 0; x < area.width(); ++x) target[x] |= 0xFF000000u;
    }
  }
}

void tell_observer(handle window) {
  if (auto observer = detail::state().present_observer) observer(window);
}

// Shows the area of the surface again: at once where the widget can take it straight (the
// ticker's and a hover's small steps), else through a paint event.
void redraw(detail::window_record& record, QRect area) {
  if (!record.widget->show_area_now(record, area)) record.widget->update(area);
}

// Without a compositor a layered window without a region of its own is cut to the pixels that
// are at least half opaque, so its transparent margins (a shadow, say) do not show as black.
void cut_to_opaque_pixels(detail::window_record& record) {
  if (!detail::shaped_by_alpha(record)) return;
  ++record.shape_updates;
  const QRegion opaque(QBitmap::fromImage(record.surface.createAlphaMask(Qt::ThresholdAlphaDither)));
  if (record.widget->mask() != opaque) record.widget->setMask(opaque);
}

// Whether a pixel of the row turns from at least half opaque to less or back (bit 31 of a pixel
// is set when its alpha is at least 128): only then can the cut to the opaque pixels change. No
// early exit, and blocks of a fixed size, so that the compiler makes vector code of it.
bool row_crosses_outline(const std::uint32_t* shown, const std::uint32_t* next, int width) {
  constexpr int block = 8;
  std::uint32_t crossed = 0;
  int x = 0;
  for (; x + block <= width; x += block) {
    std::uint32_t part = 0;
    for (int i = 0; i < block; ++i) part |= shown[x + i] ^ next[x + i];
    crossed |= part;
  }
  for (; x < width; ++x) crossed |= shown[x] ^ next[x];
  return (crossed & 0x80000000u) != 0;
}

bool outline_changes(const QImage& surface, const pixel_view& view, QRect area) {
  bool crossed = false;
  for (int y = area.top(); y <= area.bottom() && !crossed; ++y) {
    const auto* shown = reinterpret_cast<const std::uint32_t*>(surface.constScanLine(y)) + area.left();
    crossed = row_crosses_outline(shown, row_of(view, y) + area.left(), area.width());
  }
  return crossed;
}

// Takes the dirty area of the buffer: only it is copied and redrawn, and the shape is worked out
// again only when the area's pixels cross its outline.
void present_dirty_area(detail::window_record& record, const pixel_view& buffer, rect dirty) {
  const QRect area = qt_rect(dirty) & QRect(0, 0, buffer.width, buffer.height) & record.surface.rect();
  if (area.isEmpty()) return;
  const bool reshape = detail::shaped_by_alpha(record) && outline_changes(record.surface, buffer, area);
  copy_into_surface(record.surface, buffer, area, false);
  if (reshape) cut_to_opaque_pixels(record);
  redraw(record, area);
}

}  // namespace

bool set_region_round_rect(handle window, rect area, int corner_width, int corner_height) {
  auto record = detail::ui_record(window);
  if (!record || !record->widget) return false;
  // Only the window's own area matters; a larger shape is cut to it.
  QBitmap mask(record->surface.size().expandedTo(QSize(1, 1)));
  mask.fill(Qt::color0);
  {
    QPainter painter(&mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(QRectF(qt_rect(area)), std::max(0, corner_width) / 2.0, std::max(0, corner_height) / 2.0);
  }
  record->region = QRegion(mask);
  if (detail::real_desktop()) record->widget->setMask(*record->region);
  return true;
}

bool clear_region(handle window) {
  auto record = detail::ui_record(window);
  if (!record || !record->widget) return false;
  record->region.reset();
  if (detail::real_desktop()) record->widget->clearMask();
  if (record->layered()) cut_to_opaque_pixels(*record);  // the cut to the opaque pixels applies again
  return true;
}

bool present_layered(handle window, const pixel_view& buffer, std::uint8_t global_alpha, std::optional<rect> dirty) {
  auto record = detail::ui_record(window);
  if (!record || !record->widget || !record->layered() || !valid_view(buffer)) return false;
  if (dirty && global_alpha == record->global_alpha) {
    present_dirty_area(*record, buffer, *dirty);
  } else {
    if (buffer.width < record->surface.width() || buffer.height < record->surface.height()) {
      record->surface.fill(Qt::transparent);
    }
    copy_into_surface(record->surface, buffer, record->surface.rect(), false);
    cut_to_opaque_pixels(*record);
    record->global_alpha = global_alpha;
    record->widget->update();
  }
  ++record->present_count;
  tell_observer(window);
  return true;
}

bool present_rect(handle window, const pixel_view& buffer, rect area) {
  auto record = detail::ui_record(window);
  if (!record || !record->widget || !valid_view(buffer)) return false;
  const QRect r = qt_rect(area);
  copy_into_surface(record->surface, buffer, r, !record->layered());
  ++record->present_count;
  record->widget->update(r);
  tell_observer(window);
  return true;
}

bool invalidate(handle window) {
  auto record = detail::ui_record(window);
  if (!record) return false;
  if (record->paint_pending) return true;
  record->paint_pending = true;
  detail::ui_loop().defer([window] { update_now(window); });
  return true;
}

bool update_now(handle window) {
  auto record = detail::ui_record(window);
  if (!record) return false;
  if (!record->paint_pending) return true;
  record->paint_pending = false;
  detail::call_window(window, WM_PAINT, 0, 0);
  return true;
}

}  // namespace platform::window

namespace platform::window::detail {

QImage presented_image(const window_record& record) {
  QImage image = record.surface.copy();
  if (image.isNull()) return image;
  if (record.layered()) {
    for (int y = 0; y < image.height(); ++y) {
      scale_by_global_alpha(reinterpret_cast<std::uint32_t*>(image.scanLine(y)), std::size_t(image.width()),
                            record.global_alpha);
    }
  }
  std::optional<QRegion> shown = record.region;
  if (!shown && shaped_by_alpha(record) && !record.widget->mask().isEmpty()) shown = record.widget->mask();
  if (shown) {
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        if (!shown->contains(QPoint(x, y))) line[x] = 0;
      }
    }
  }
  return image;
}

}  // namespace platform::window::detail
