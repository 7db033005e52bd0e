// The presentation of premultiplied ARGB buffers: layered windows through the system's layered
// update, ordinary windows by copying a rectangle onto their client area.
#include "window_core_win32.h"

#include "seams_win32.h"

// The drawing layer's pixel conversions; windows.h's old segment keywords would be its
// alignment names.
#undef near
#undef far
#include "platform/gfx/premultiplied.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace platform::window {

using namespace detail;

namespace {

// What a layered window shows, kept in a DIB section of the window's size: a presentation with
// a dirty rectangle copies only that rectangle into it and hands only that rectangle to the
// system; the rest of the window keeps its pixels.
struct Surface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  std::uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  std::uint8_t alpha = 255;  // the global alpha shown
};

std::mutex surfaces_mutex;
std::unordered_map<handle, Surface> surfaces;

void release(Surface& surface) {
  if (surface.dc != nullptr) {
    SelectObject(surface.dc, surface.old);
    DeleteDC(surface.dc);
  }
  if (surface.bitmap != nullptr) DeleteObject(surface.bitmap);
  surface = Surface{};
}

bool allocate(Surface& surface, int width, int height) {
  release(surface);
  void* bits = nullptr;
  surface.bitmap = dib_section(width, height, &bits);
  if (surface.bitmap == nullptr) return false;
  surface.dc = CreateCompatibleDC(nullptr);
  surface.old = SelectObject(surface.dc, surface.bitmap);
  surface.bits = static_cast<std::uint8_t*>(bits);
  surface.width = width;
  surface.height = height;
  return true;
}

// Copies the rows of area (clipped to both) from the buffer into the surface.
void copy_area(Surface& surface, const pixel_view& buffer, RECT area) {
  const std::size_t bytes = std::size_t(area.right - area.left) * 4;
  for (int y = area.top; y < area.bottom; ++y) {
    std::memcpy(surface.bits + (std::size_t(y) * surface.width + area.left) * 4,
                reinterpret_cast<const std::uint8_t*>(buffer.pixels) + std::size_t(y) * buffer.stride + area.left * 4,
                bytes);
  }
}

bool update_whole(HWND window, Surface& surface, std::uint8_t alpha) {
  RECT outer{};
  GetWindowRect(window, &outer);
  POINT position{outer.left, outer.top};
  SIZE size{surface.width, surface.height};
  POINT origin{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
  if (!UpdateLayeredWindow(window, nullptr, &position, &size, surface.dc, &origin, 0, &blend, ULW_ALPHA)) return false;
  surface.alpha = alpha;
  return true;
}

bool update_dirty(HWND window, const Surface& surface, const RECT& dirty) {
  SIZE size{surface.width, surface.height};
  POINT origin{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, surface.alpha, AC_SRC_ALPHA};
  UPDATELAYEREDWINDOWINFO info{};
  info.cbSize = sizeof info;
  info.psize = &size;
  info.hdcSrc = surface.dc;
  info.pptSrc = &origin;
  info.pblend = &blend;
  info.dwFlags = ULW_ALPHA;
  info.prcDirty = &dirty;
  return UpdateLayeredWindowIndirect(window, &info);
}

Surface* surface_of(handle window) {
  auto found = surfaces.find(window);
  return found == surfaces.end() ? nullptr : &found->second;
}

bool is_layered(handle window) { return (GetWindowLongW(hwnd(window), GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }

bool valid(const pixel_view& buffer) {
  return buffer.pixels != nullptr && buffer.width > 0 && buffer.height > 0 && buffer.stride >= buffer.width * 4;
}

}  // namespace

void detail::forget_presentation(handle window) {
  std::lock_guard lock(surfaces_mutex);
  auto found = surfaces.find(window);
  if (found == surfaces.end()) return;
  release(found->second);
  surfaces.erase(found);
}

bool present_layered(handle window, const pixel_view& buffer, std::uint8_t global_alpha, std::optional<rect> dirty) {
  if (!is_layered(window) || !valid(buffer)) return false;
  record_presentation(window, buffer, dirty, global_alpha, true);
  std::lock_guard lock(surfaces_mutex);
  Surface& surface = surfaces[window];
  const bool same_size = surface.bitmap != nullptr && surface.width == buffer.width && surface.height == buffer.height;
  if (dirty && same_size && global_alpha == surface.alpha) {
    RECT area{std::max(0, dirty->left), std::max(0, dirty->top), std::min(buffer.width, dirty->right),
              std::min(buffer.height, dirty->bottom)};
    if (area.left >= area.right || area.top >= area.bottom) return true;  // nothing of the window changed
    copy_area(surface, buffer, area);
    // A system without the dirty-rectangle update (or refusing it) takes the whole surface.
    return update_dirty(hwnd(window), surface, area) || update_whole(hwnd(window), surface, global_alpha);
  }
  if (!same_size && !allocate(surface, buffer.width, buffer.height)) {
    surfaces.erase(window);
    return false;
  }
  copy_area(surface, buffer, RECT{0, 0, buffer.width, buffer.height});
  return update_whole(hwnd(window), surface, global_alpha);
}

bool present_rect(handle window, const pixel_view& buffer, rect area) {
  if (!valid(buffer)) return false;
  if (is_layered(window)) {
    std::uint8_t shown_alpha = 255;
    {
      std::lock_guard lock(surfaces_mutex);
      if (const Surface* surface = surface_of(window)) shown_alpha = surface->alpha;
    }
    return present_layered(window, buffer, shown_alpha, area);
  }
  record_presentation(window, buffer, area, 255, false);
  const RECT r{std::max(0, area.left), std::max(0, area.top), std::min(buffer.width, area.right),
               std::min(buffer.height, area.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) return true;
  // Only the rectangle is converted: an ordinary window shows the colours opaque.
  const int width = r.right - r.left, height = r.bottom - r.top;
  void* bits = nullptr;
  HBITMAP bitmap = dib_section(width, height, &bits);
  if (bitmap == nullptr) return false;
  auto* out = static_cast<std::uint32_t*>(bits);
  for (int y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(buffer.pixels) +
                                                            std::size_t(r.top + y) * buffer.stride) +
                     r.left;
    for (int x = 0; x < width; ++x) out[std::size_t(y) * width + x] = gfx::unpremultiply(in[x]) | 0xFF000000u;
  }
  HDC target = GetDC(hwnd(window));
  HDC memory = CreateCompatibleDC(target);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const bool done = BitBlt(target, r.left, r.top, width, height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(hwnd(window), target);
  DeleteObject(bitmap);
  return done;
}

bool invalidate(handle window) { return InvalidateRect(hwnd(window), nullptr, FALSE); }
bool update_now(handle window) { return UpdateWindow(hwnd(window)); }

}  // namespace platform::window
