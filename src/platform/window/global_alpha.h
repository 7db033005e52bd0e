// The global alpha of a layered window applied to its premultiplied pixels, as the desktop
// shows them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::window::detail {

// Multiplies every channel (premultiplied ARGB) by alpha / 255, rounded.
void scale_by_global_alpha(std::uint32_t* pixels, std::size_t count, std::uint8_t alpha);

}  // namespace platform::window::detail
