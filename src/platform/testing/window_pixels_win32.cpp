// Reading back what windows show, on the Win32 window backend: the buffers the windows were
// last given (recorded by the backend once these seams are linked), the system's pictures of
// windows with controls, and the screen itself.
#include "platform/testing.h"

#include "global_alpha.h"
#include "seams_win32.h"
#include "window_core_win32.h"

#include <cstring>
#include <utility>

namespace platform::testing {
namespace {

namespace pw = platform::window;
namespace wd = platform::window::detail;

// Linking the seams turns the recording of presentations on before any test runs.
const bool recording = (wd::keep_presentations() = true);

// Zeroes the pixels outside the window's region (the system's region is in window
// coordinates, the pixels in client coordinates).
void cut_to_region(handle window, pw::pixel_image& image) {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  if (GetWindowRgn(wd::hwnd(window), region) != ERROR) {
    const pw::point client = pw::client_to_screen(window, {0, 0});
    const pw::rect outer = pw::window_rect(window);
    const int dx = client.x - outer.left, dy = client.y - outer.top;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        if (!PtInRegion(region, x + dx, y + dy)) image.pixels[std::size_t(y) * image.width + x] = 0;
      }
    }
  }
  DeleteObject(region);
}

// The client area of the window as a top-down 32-bit picture, drawn by `paint` into a memory
// DC of the client's size.
template <typename Paint>
pw::pixel_image client_picture(handle window, Paint paint) {
  const pw::rect client = pw::client_rect(window);
  if (client.empty()) return {};
  pw::pixel_image image;
  image.width = client.width();
  image.height = client.height();
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), image.width, -image.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (bitmap == nullptr) return {};
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, bitmap);
  paint(memory, image.width, image.height);
  GdiFlush();
  image.pixels.resize(std::size_t(image.width) * image.height);
  std::memcpy(image.pixels.data(), bits, image.pixels.size() * 4);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
  for (auto& p : image.pixels) p |= 0xFF000000u;  // what the screen shows is opaque
  return image;
}

BOOL CALLBACK note_child(HWND, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return FALSE;
}

bool has_child_windows(handle window) {
  bool found = false;
  EnumChildWindows(wd::hwnd(window), note_child, reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace

pw::pixel_image presented_pixels(handle window) {
  const wd::presentation_record* record = wd::presentation_of(window);
  if (record == nullptr || !pw::exists(window)) return {};
  pw::pixel_image image = record->pixels;
  if (record->layered) wd::scale_by_global_alpha(image.pixels.data(), image.pixels.size(), record->global_alpha);
  cut_to_region(window, image);
  return image;
}

int present_count(handle window) {
  const wd::presentation_record* record = wd::presentation_of(window);
  return record ? record->count : 0;
}

void watch_presentations(std::function<void(handle window)> observer) { wd::present_observer() = std::move(observer); }

// The Windows desktop always composes layered windows and draws every frame itself: there
// is no cut to opaque pixels and no caption strip of ours to pretend.
void pretend_no_compositor(bool) {}
void pretend_no_window_manager(bool) {}
int shape_count(handle) { return 0; }

pw::rect take_redrawn_area(handle window) {
  wd::presentation_record* record = wd::presentation_of(window);
  return record ? std::exchange(record->redrawn, pw::rect{}) : pw::rect{};
}

// A window of standard controls is pictured by the system; a drawn window is its presented
// pixels.
pw::pixel_image grab(handle window) {
  if (!pw::exists(window)) return {};
  if (!has_child_windows(window)) return presented_pixels(window);
  return client_picture(window, [window](HDC dc, int, int) { PrintWindow(wd::hwnd(window), dc, PW_CLIENTONLY); });
}

pw::pixel_image screen_pixels(handle window) {
  if (!pw::exists(window)) return {};
  const pw::point origin = pw::client_to_screen(window, {0, 0});
  return client_picture(window, [origin](HDC dc, int width, int height) {
    HDC screen = GetDC(nullptr);
    BitBlt(dc, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    ReleaseDC(nullptr, screen);
  });
}

}  // namespace platform::testing
