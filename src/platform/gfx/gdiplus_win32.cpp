/*
 * Holds the process-wide GDI+ startup, the GBK-to-wide-string conversion, and a shared 1 x 1
 * graphics used for measuring under a mutex.
 */
#include "gdiplus_win32.h"

#include "platform/text.h"

namespace platform::gfx {

bool gdiplus_ready() {
  // Started on the first call through a static initialiser, which the language runs only once even
  // across threads; the token is not kept, so GDI+ is never shut down.
  static const bool ready = [] {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    // The process keeps GDI+ until it ends: objects may live in statics.
    return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }();
  return ready;
}

std::wstring to_wide(std::string_view gbk) {
  std::u16string text = text::gbk_to_utf16(gbk);
  // Each UTF-16 unit becomes one wchar_t, which is 16 bits on Windows.
  return std::wstring(text.begin(), text.end());
}

ReferenceGraphics reference_graphics() {
  static std::mutex mutex;
  static Gdiplus::GpGraphics* graphics = [] {
    Gdiplus::GpGraphics* g = nullptr;
    if (!gdiplus_ready()) return g;
    // The 1 x 1 bitmap is static, so it outlives the graphics drawn on it.
    static std::shared_ptr<Bitmap::Impl> device = new_bitmap_impl(1, 1);
    if (device && device->bitmap()) gp::GdipGetImageGraphicsContext(device->bitmap(), &g);
    if (g) gp::GdipSetPageUnit(g, Gdiplus::UnitPixel);
    return g;
  }();
  // The lock is taken here and released when the caller's ReferenceGraphics is destroyed; the
  // graphics may be null.
  return {std::unique_lock<std::mutex>(mutex), graphics};
}

}  // namespace platform::gfx
