// Conversions between the straight colours of the interface and the premultiplied pixels that
// bitmaps store; shared by both drawing backends.
#pragma once

#include "platform/gfx.h"

#include <algorithm>
#include <cstdint>

namespace platform::gfx {

inline std::uint32_t premultiply(Argb c) {
  std::uint32_t a = alpha_of(c);
  if (a == 255) return c;
  if (a == 0) return 0;
  auto mul = [a](std::uint32_t v) { return (v * a + 127) / 255; };
  return (a << 24) | (mul(red_of(c)) << 16) | (mul(green_of(c)) << 8) | mul(blue_of(c));
}

inline Argb unpremultiply(std::uint32_t p) {
  std::uint32_t a = p >> 24;
  if (a == 255 || a == 0) return a == 0 ? 0 : p;
  auto div = [a](std::uint32_t v) { return std::min<std::uint32_t>(255, (v * 255 + a / 2) / a); };
  return (a << 24) | (div((p >> 16) & 0xFF) << 16) | (div((p >> 8) & 0xFF) << 8) | div(p & 0xFF);
}

}  // namespace platform::gfx
