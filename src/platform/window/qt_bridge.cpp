/*
 * Gives the platform's modules the Qt widget behind a window handle, found through its UI record,
 * and turns Qt images into pixel_image. client_widget returns the same widget as widget_of.
 */
#include "qt_bridge.h"

#include "window_record.h"
#include "window_widget.h"

#include <QImage>

#include <algorithm>

namespace platform::window {

QWidget* widget_of(handle window) {
  auto record = detail::ui_record(window);
  return record ? record->widget.data() : nullptr;
}

pixel_image qt_bridge::pixels_of(const QImage& source) {
  pixel_image out;
  if (source.isNull()) return out;
  const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  out.width = image.width();
  out.height = image.height();
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    std::copy(line, line + out.width, out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
  }
  return out;
}

QWidget* qt_bridge::client_widget(handle window) { return widget_of(window); }

}  // namespace platform::window
