/*
 * Scales each 8-bit channel of premultiplied ARGB pixels in place by alpha / 255; full alpha
 * leaves the buffer untouched.
 */
#include "global_alpha.h"

namespace platform::window::detail {

void scale_by_global_alpha(std::uint32_t* pixels, std::size_t count, std::uint8_t alpha) {
  if (alpha == 255) return;
  const std::uint32_t a = alpha;
  // Adding 127 before dividing rounds to nearest: channel 200 at alpha 128 gives (25600 + 127) /
  // 255 = 100.
  auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t p = pixels[i];
    pixels[i] = scale(p >> 24) << 24 | scale((p >> 16) & 0xFF) << 16 | scale((p >> 8) & 0xFF) << 8 | scale(p & 0xFF);
  }
}

}  // namespace platform::window::detail
