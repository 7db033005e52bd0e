/*
 * Backs Bitmap with a premultiplied ARGB32 QImage held in a shared Impl. new_argb_image makes
 * blank images after checking the size limits, and make_impl wraps an image, turning a null image
 * into a null bitmap. Copying builds a new Impl around the other bitmap's image, so the two
 * bitmaps never share an Impl, while moves hand the Impl over. Pixel access converts between the
 * non-premultiplied colours callers use and the premultiplied values stored.
 */
#include "gfx_internal.h"
#include "premultiplied.h"

#include <QBuffer>

#include <algorithm>
#include <cstring>

namespace platform::gfx {

QImage new_argb_image(int width, int height) {
  // Sides outside 1..max_side give a null image before anything is allocated, so 0 x 10 and 20000
  // x 5 both fail.
  if (width < 1 || height < 1 || width > Bitmap::max_side || height > Bitmap::max_side) return QImage();
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return image;  // allocation failed
  image.fill(Qt::transparent);
  image.setDotsPerMeterX(kDotsPerMeter);
  image.setDotsPerMeterY(kDotsPerMeter);
  return image;
}

namespace {

// A null image gives a null pointer, which Bitmap treats as the null bitmap.
std::shared_ptr<Bitmap::Impl> make_impl(QImage image) {
  if (image.isNull()) return nullptr;
  auto impl = std::make_shared<Bitmap::Impl>();
  impl->image = std::move(image);
  return impl;
}

}  // namespace

Bitmap::Bitmap() = default;
Bitmap::Bitmap(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
Bitmap::Bitmap(int width, int height) : impl_(make_impl(new_argb_image(width, height))) {}
// A fresh Impl per copy keeps the bitmaps independent, and QImage shares its pixels only until one
// side writes.
Bitmap::Bitmap(const Bitmap& other) : impl_(other.impl_ ? make_impl(other.impl_->image) : nullptr) {}
Bitmap::Bitmap(Bitmap&& other) noexcept = default;
Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this != &other) impl_ = other.impl_ ? make_impl(other.impl_->image) : nullptr;
  return *this;
}
Bitmap& Bitmap::operator=(Bitmap&& other) noexcept = default;
Bitmap::~Bitmap() = default;

bool Bitmap::is_null() const { return !impl_; }
int Bitmap::width() const { return impl_ ? impl_->image.width() : 0; }
int Bitmap::height() const { return impl_ ? impl_->image.height() : 0; }

Argb Bitmap::pixel(int x, int y) const {
  if (!impl_ || x < 0 || y < 0 || x >= width() || y >= height()) return 0;
  const auto* row = reinterpret_cast<const std::uint32_t*>(impl_->image.constScanLine(y));
  // Stored pixels are premultiplied, so the colour is converted back before it is returned.
  return unpremultiply(row[x]);
}

void Bitmap::set_pixel(int x, int y, Argb colour) {
  if (!impl_ || x < 0 || y < 0 || x >= width() || y >= height()) return;
  reinterpret_cast<std::uint32_t*>(impl_->image.scanLine(y))[x] = premultiply(colour);
}

void Bitmap::fill(Argb colour) {
  if (impl_) impl_->image.fill(premultiply(colour));
}

PixelView Bitmap::pixels() const {
  if (!impl_) return {};
  const QImage& img = impl_->image;
  return {reinterpret_cast<const std::uint32_t*>(img.constBits()), img.width(), img.height(), int(img.bytesPerLine())};
}

MutablePixelView Bitmap::mutable_pixels() {
  if (!impl_) return {};
  QImage& img = impl_->image;
  return {reinterpret_cast<std::uint32_t*>(img.bits()), img.width(), img.height(), int(img.bytesPerLine())};
}

Bitmap Bitmap::clone_area(const Rect& area) const {
  Bitmap result;
  if (!impl_) return result;
  // The rectangle is clipped to the image, so (-5, 0, 10, 10) on a 100 x 100 bitmap copies (0, 0,
  // 5, 10).
  QRect r = QRect(area.x, area.y, area.width, area.height).intersected(impl_->image.rect());
  if (r.isEmpty()) return result;
  result.impl_ = make_impl(impl_->image.copy(r));
  return result;
}

bool Bitmap::save_png(const std::string& path) const {
  return impl_ && impl_->image.save(QString::fromStdString(path), "PNG");
}

std::string Bitmap::encode_png() const {
  if (!impl_) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // A failed encode gives an empty string rather than partial bytes.
  if (!impl_->image.save(&buffer, "PNG")) return {};
  return std::string(bytes.constData(), size_t(bytes.size()));
}

}  // namespace platform::gfx
