// Image: decoding picture bytes and drawing parts of pictures.
#include "dui/core/image.h"

#include <utility>

namespace dui {

namespace gfx = platform::gfx;

namespace {

constexpr char png_signature[] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};

std::string_view as_chars(std::span<const unsigned char> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

// Empty input returns a null image without decoding. When asked, the eight signature bytes are
// copied in front of the input into a new stream. Without keep_stream, only a still bitmap is
// decoded and the stream is dropped. With keep_stream, the animated decoder runs and the stream is
// kept only if decoding gave frames, so keeps_stream() stays false after a failed decode.
Image load_image(std::string_view bytes, bool add_png_signature, bool keep_stream) {
  Image image;
  if (bytes.empty()) return image;
  std::string stream;
  if (add_png_signature) stream.assign(png_signature, sizeof png_signature);
  stream.append(bytes);
  if (!keep_stream) {
    image.still_ = gfx::decode_bitmap(stream);
    return image;
  }
  image.frames_ = gfx::AnimatedImage::decode(stream);
  if (!image.frames_.is_null()) image.stream_ = std::move(stream);
  return image;
}

Image load_image(std::span<const unsigned char> bytes, bool add_png_signature, bool keep_stream) {
  return load_image(as_chars(bytes), add_png_signature, keep_stream);
}

Image image_from_bitmap(Bitmap bitmap) {
  Image image;
  image.still_ = std::move(bitmap);
  return image;
}

int image_width(const Image& image) { return image.width(); }
int image_height(const Image& image) { return image.height(); }

void draw_image_part(Graphics& graphics, const Image& image, const RectF& destination, std::optional<RectF> source,
                     float opacity) {
  if (image.is_null()) return;
  // With no source, the whole active frame is the source: a 32×16 frame gives (0, 0, 32, 16).
  RectF from = source.value_or(RectF{0, 0, float(image.width()), float(image.height())});
  graphics.draw_image(image.bitmap(), destination, from, opacity);
}

// Assigning a default Image drops the still bitmap, the frames and any kept stream together.
void release_image(Image& image) { image = Image{}; }

}  // namespace dui
