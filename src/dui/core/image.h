// Image: pictures decoded from bytes (PNG, JPEG, GIF, BMP), still or animated, and drawing a
// part of one.
#pragma once

#include "dui/core/forward.h"
#include "platform/gfx.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dui {

// A decoded picture. Loaded with keep_stream it keeps every frame and the encoded bytes (an
// animated picture can then select frames); otherwise it holds its first frame as a plain ARGB
// bitmap that depends on nothing else.
class Image {
 public:
  Image() = default;
  bool is_null() const { return bitmap().is_null(); }
  explicit operator bool() const { return !is_null(); }
  int width() const { return bitmap().width(); }
  int height() const { return bitmap().height(); }
  // The active frame (a null bitmap for a null image).
  const Bitmap& bitmap() const { return frames_.is_null() ? still_ : frames_.frame(); }
  // Frames in time; a still picture has one, a null image none.
  int frame_count() const { return frames_.is_null() ? (still_.is_null() ? 0 : 1) : frames_.frame_count(); }
  // Frame delays in hundredths of a second; empty when the picture stores none.
  const std::vector<int>& frame_delays() const { return frames_.frame_delays(); }
  // Makes frame `index` (0-based) active; false when out of range.
  bool select_frame(int index) {
    return frames_.is_null() ? index == 0 && !still_.is_null() : frames_.select_frame(index);
  }
  bool keeps_stream() const { return !stream_.empty(); }

 private:
  friend Image load_image(std::string_view bytes, bool add_png_signature, bool keep_stream);
  friend Image image_from_bitmap(Bitmap bitmap);
  friend void release_image(Image& image);
  Bitmap still_;                         // without the stream: the first frame
  platform::gfx::AnimatedImage frames_;  // with the stream: every frame
  std::string stream_;
};

// Decodes PNG, JPEG, GIF or BMP bytes; with add_png_signature the eight signature bytes are put
// in front first (compiled-in pictures are stored without them). Empty or undecodable input
// gives a null image.
[[nodiscard]] Image load_image(std::string_view bytes, bool add_png_signature = false, bool keep_stream = false);
[[nodiscard]] Image load_image(std::span<const unsigned char> bytes, bool add_png_signature = false,
                               bool keep_stream = false);
// An image holding one bitmap.
Image image_from_bitmap(Bitmap bitmap);
int image_width(const Image& image);
int image_height(const Image& image);
// Draws the source rectangle of the image into the destination; without a source size the
// whole image is the source.
void draw_image_part(Graphics& graphics, const Image& image, const RectF& destination,
                     std::optional<RectF> source = std::nullopt, float opacity = 1.0f);
void release_image(Image& image);

}  // namespace dui
