// Input state, cursors, icons, placement, styles, texts and regions.
#include "window_core_win32.h"

#include "seams_win32.h"

#include "platform/application.h"

#include <cstring>

namespace platform::window {

using namespace detail;

// A negative biHeight makes the DIB top-down, so row 0 of bits is the top row. 32 bits per pixel
// with BI_RGB gives packed rows of width * 4 bytes. A zero or negative side returns nullptr before
// anything is allocated.
HBITMAP detail::dib_section(int width, int height, void** bits) {
  if (width <= 0 || height <= 0) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

namespace {

// A DIB section holding a copy of the pixels; the caller deletes it.
HBITMAP dib_of(const pixel_view& picture) {
  // Copies row by row because the source stride may exceed width * 4 while the DIB rows are
  // packed. Example: width 10 and stride 48 read 40 bytes at source offsets 0, 48, 96 and so on.
  if (picture.pixels == nullptr) return nullptr;
  void* bits = nullptr;
  HBITMAP bitmap = dib_section(picture.width, picture.height, &bits);
  if (bitmap == nullptr) return nullptr;
  for (int y = 0; y < picture.height; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(bits) + std::size_t(y) * picture.width * 4,
                reinterpret_cast<const std::uint8_t*>(picture.pixels) + std::size_t(y) * picture.stride,
                std::size_t(picture.width) * 4);
  }
  return bitmap;
}

}  // namespace

// ---- Input state -----------------------------------------------------------------------------

handle set_capture(handle window) { return handle_of(SetCapture(hwnd(window))); }

bool release_capture() {
  // The capturing window is read before the release so that, under injected cursor input, its
  // leave check can still run for that window.
  const handle previous = get_capture();
  const bool released = ReleaseCapture();
  if (injected_cursor() && previous != 0) check_injected_leave_after_capture(previous);
  return released;
}

handle get_capture() { return handle_of(GetCapture()); }

// Injected mouse input (the test seams) stands for the pointer: tracking then follows it.
bool track_mouse_leave(handle window) {
  // With an injected cursor, the request goes to the injected-leave tracking and fails for a
  // handle that is not a live window. Otherwise TrackMouseEvent handles it.
  if (injected_cursor()) return exists(window) && track_injected_leave(window, true);
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd(window), 0};
  return TrackMouseEvent(&track);
}

bool cancel_mouse_leave(handle window) {
  if (injected_cursor()) return exists(window) && track_injected_leave(window, false);
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_CANCEL, hwnd(window), 0};
  return TrackMouseEvent(&track);
}

handle set_focus(handle window) { return handle_of(SetFocus(hwnd(window))); }
handle get_focus() { return handle_of(GetFocus()); }
handle set_active(handle window) { return handle_of(SetActiveWindow(hwnd(window))); }
handle get_active() { return handle_of(GetActiveWindow()); }
bool set_foreground(handle window) { return SetForegroundWindow(hwnd(window)); }
handle get_foreground() { return handle_of(GetForegroundWindow()); }

// The high bit of GetKeyState's result is set while the key is down.
bool key_down(int virtual_key) { return (GetKeyState(virtual_key) & 0x8000) != 0; }

point cursor_position() {
  // An injected position takes precedence over the system cursor.
  if (injected_cursor()) return *injected_cursor();
  POINT p{};
  GetCursorPos(&p);
  return {p.x, p.y};
}

handle window_from_point(point screen) {
  HWND found = WindowFromPoint(POINT{screen.x, screen.y});
  // A window found under the point that this window system does not know is reported as 0.
  return exists(handle_of(found)) ? handle_of(found) : 0;
}

// ---- Cursors and icons -----------------------------------------------------------------------

cursor load_cursor(int system_id) {
  return reinterpret_cast<cursor>(LoadCursorW(nullptr, MAKEINTRESOURCEW(system_id)));
}

namespace {

// The colour DIB carries the pixels and alpha, and the mask is a same-sized monochrome bitmap with
// no initial bits. CreateIconIndirect copies both bitmaps, so they are deleted here and the
// returned handle owns its own copies. With is_icon false the result is a cursor with its hot spot
// at hot_spot.
HICON icon_from(const pixel_view& picture, bool is_icon, point hot_spot) {
  HBITMAP colour = dib_of(picture);
  if (colour == nullptr) return nullptr;
  HBITMAP mask = CreateBitmap(picture.width, picture.height, 1, 1, nullptr);
  ICONINFO info{is_icon, static_cast<DWORD>(hot_spot.x), static_cast<DWORD>(hot_spot.y), mask, colour};
  HICON made = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(colour);
  return made;
}

}  // namespace

cursor create_cursor(const pixel_view& picture, point hot_spot) {
  return reinterpret_cast<cursor>(icon_from(picture, false, hot_spot));
}
bool destroy_cursor(cursor c) { return DestroyCursor(reinterpret_cast<HCURSOR>(c)); }
cursor set_cursor(cursor c) { return reinterpret_cast<cursor>(SetCursor(reinterpret_cast<HCURSOR>(c))); }
cursor get_cursor() { return reinterpret_cast<cursor>(GetCursor()); }

icon create_icon(const pixel_view& picture) { return reinterpret_cast<icon>(icon_from(picture, true, {})); }
bool destroy_icon(icon i) { return DestroyIcon(reinterpret_cast<HICON>(i)); }

pixel_image icon_pixels(icon i) {
  ICONINFO info{};
  // Returns an empty image for 0 or for a handle GetIconInfo rejects. Otherwise it reads the
  // colour bitmap as top-down 32-bit pixels through the screen DC. It then deletes both bitmaps
  // that GetIconInfo handed over.
  if (i == 0 || !GetIconInfo(reinterpret_cast<HICON>(i), &info)) return {};
  BITMAP bitmap{};
  GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
  pixel_image image;
  image.width = bitmap.bmWidth;
  image.height = bitmap.bmHeight;
  image.pixels.resize(std::size_t(image.width) * image.height);
  BITMAPINFO request{};
  request.bmiHeader = {sizeof(BITMAPINFOHEADER), image.width, -image.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, info.hbmColor, 0, image.height, image.pixels.data(), &request, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return image;
}

icon set_icon(handle window, wparam kind, icon i) {
  // The change goes through the window's procedure as WM_SETICON, so the returned icon is whatever
  // that handler answers.
  return static_cast<icon>(send(window, WM_SETICON, kind, static_cast<lparam>(i)));
}
icon get_icon(handle window, wparam kind) { return static_cast<icon>(send(window, WM_GETICON, kind, 0)); }

// ---- Showing, placing, styles ----------------------------------------------------------------

bool show(handle window, int command) { return ShowWindow(hwnd(window), command); }
bool is_visible(handle window) { return IsWindowVisible(hwnd(window)); }
bool is_minimized(handle window) { return IsIconic(hwnd(window)); }
bool is_maximized(handle window) { return IsZoomed(hwnd(window)); }

bool move(handle window, int x, int y, int width, int height, bool repaint) {
  return MoveWindow(hwnd(window), x, y, width, height, repaint);
}

bool set_position(handle window, handle insert_after, int x, int y, int width, int height, unsigned flags) {
  return SetWindowPos(hwnd(window), hwnd(insert_after), x, y, width, height, flags);
}

bool set_topmost(handle window, bool topmost) {
  return SetWindowPos(hwnd(window), topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool is_topmost(handle window) { return (GetWindowLongW(hwnd(window), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

bool enable(handle window, bool enabled) { return EnableWindow(hwnd(window), enabled); }
bool is_enabled(handle window) { return IsWindowEnabled(hwnd(window)); }

std::uint32_t set_style(handle window, int which, std::uint32_t style) {
  // The previous style is returned. SWP_FRAMECHANGED after the write makes the system recompute
  // the frame for the new style.
  const std::uint32_t previous =
      static_cast<std::uint32_t>(SetWindowLongW(hwnd(window), which, static_cast<LONG>(style)));
  SetWindowPos(hwnd(window), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return previous;
}

std::uint32_t get_style(handle window, int which) {
  return static_cast<std::uint32_t>(GetWindowLongW(hwnd(window), which));
}

bool has_frame(handle window) {
  RECT outer{}, inner{};
  GetWindowRect(hwnd(window), &outer);
  GetClientRect(hwnd(window), &inner);
  // A window counts as framed when its outer size differs from its client size. Example: outer
  // 400x300 with client 384x261 is framed, and equal sizes are not.
  return (outer.right - outer.left) != inner.right || (outer.bottom - outer.top) != inner.bottom;
}

rect window_rect(handle window) {
  RECT r{};
  if (!GetWindowRect(hwnd(window), &r)) return {};
  return {r.left, r.top, r.right, r.bottom};
}

rect client_rect(handle window) {
  RECT r{};
  if (!GetClientRect(hwnd(window), &r)) return {};
  // Client coordinates start at 0,0, so only the size comes from the system.
  return {0, 0, r.right, r.bottom};
}

point client_to_screen(handle window, point p) {
  POINT q{p.x, p.y};
  ClientToScreen(hwnd(window), &q);
  return {q.x, q.y};
}

point screen_to_client(handle window, point p) {
  POINT q{p.x, p.y};
  ScreenToClient(hwnd(window), &q);
  return {q.x, q.y};
}

rect work_area() {
  // A test-set work area replaces the system's.
  if (fake_work_area()) return *fake_work_area();
  RECT r{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  return {r.left, r.top, r.right, r.bottom};
}

bool set_text(handle window, std::string_view gbk_text) {
  if (!exists(window)) return false;
  // Copying into a std::string gives WM_SETTEXT a null-terminated pointer, which a string_view
  // does not guarantee. A window that does not exist gets false without a message.
  const std::string text(gbk_text);
  return send(window, WM_SETTEXT, 0, reinterpret_cast<lparam>(text.c_str())) != 0;
}

std::string get_text(handle window) {
  const int length = GetWindowTextLengthW(hwnd(window));
  // The buffer holds length + 1 characters so GetWindowTextW has room for its terminator. The
  // result is converted by gbk.
  std::wstring text(std::size_t(length) + 1, L'\0');
  GetWindowTextW(hwnd(window), text.data(), length + 1);
  return gbk(text.c_str());
}

// ---- Shape ---------------------------------------------------------------------------------------

bool set_region_round_rect(handle window, rect area, int corner_width, int corner_height) {
  // The system's region is in window coordinates; ours in client coordinates.
  const point client = client_to_screen(window, {0, 0});
  const rect outer = window_rect(window);
  // dx and dy are the client origin's offset inside the window rectangle. Example: window at
  // 100,100 and client at 108,131 give dx 8 and dy 31, and the region is shifted by them.
  const int dx = client.x - outer.left, dy = client.y - outer.top;
  // The round-rectangle region is given one more pixel on the right and bottom than the plain one.
  // Zero or negative corner sizes fall back to a plain rectangle.
  HRGN region = corner_width > 0 && corner_height > 0
                    ? CreateRoundRectRgn(area.left + dx, area.top + dy, area.right + dx + 1, area.bottom + dy + 1,
                                         corner_width, corner_height)
                    : CreateRectRgn(area.left + dx, area.top + dy, area.right + dx, area.bottom + dy);
  // After a successful SetWindowRgn the system owns the region; only a failed call leaves it here
  // to delete.
  if (SetWindowRgn(hwnd(window), region, TRUE)) return true;
  DeleteObject(region);
  return false;
}

bool clear_region(handle window) { return SetWindowRgn(hwnd(window), nullptr, TRUE); }

}  // namespace platform::window
