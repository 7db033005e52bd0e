// The state the test seams read and set on the Win32 window backend.
#include "seams_win32.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace platform::window::detail {
namespace {

// Keyed by window handle; an entry stays until forget_recorded_presentation erases it.
std::map<handle, presentation_record>& records() {
  static std::map<handle, presentation_record> instance;
  return instance;
}

// Union of two rectangles where an empty first one counts as nothing: an empty redrawn joined with
// {2, 3, 10, 8} gives {2, 3, 10, 8}.
rect bounds(const rect& a, const rect& b) {
  if (a.width() <= 0 || a.height() <= 0) return b;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The source is stepped by its stride in bytes and the target by its width in pixels; the area
// must lie inside both, which the clamping in record_presentation ensures.
void copy_rows(pixel_image& into, const pixel_view& from, const rect& area) {
  for (int y = area.top; y < area.bottom; ++y) {
    std::memcpy(into.pixels.data() + std::size_t(y) * into.width + area.left,
                reinterpret_cast<const std::uint8_t*>(from.pixels) + std::size_t(y) * from.stride + area.left * 4,
                std::size_t(area.width()) * 4);
  }
}

}  // namespace

bool& keep_presentations() {
  static bool keep = false;
  return keep;
}

void record_presentation(handle window, const pixel_view& buffer, std::optional<rect> area, std::uint8_t global_alpha,
                         bool layered) {
  // Nothing is kept unless the seams turned recording on and the buffer has pixels, but the
  // observer below is told in either case.
  if (keep_presentations() && buffer.pixels != nullptr && buffer.width > 0 && buffer.height > 0) {
    presentation_record& record = records()[window];
    const rect whole{0, 0, buffer.width, buffer.height};
    rect part = area.value_or(whole);
    // Clamps the area to the buffer: {-5, 0, 20, 10} on a 16 by 8 buffer becomes {0, 0, 16, 8}.
    part = {std::max(part.left, 0), std::max(part.top, 0), std::min(part.right, buffer.width),
            std::min(part.bottom, buffer.height)};
    // A changed global alpha alters how every pixel shows, so the whole buffer is taken again.
    if (record.count > 0 && global_alpha != record.global_alpha) part = whole;
    // A new size reallocates the copy, zeroed, and takes the whole buffer, since the old pixels no
    // longer line up.
    if (record.pixels.width != buffer.width || record.pixels.height != buffer.height) {
      record.pixels.width = buffer.width;
      record.pixels.height = buffer.height;
      record.pixels.pixels.assign(std::size_t(buffer.width) * buffer.height, 0);
      part = whole;
    }
    if (part.width() > 0 && part.height() > 0) {
      copy_rows(record.pixels, buffer, part);
      // Grows with each presentation until the seam that reads the record resets it.
      record.redrawn = bounds(record.redrawn, part);
    }
    record.global_alpha = global_alpha;
    record.layered = layered;
    ++record.count;
  }
  if (const auto& observer = present_observer()) observer(window);
}

presentation_record* presentation_of(handle window) {
  auto found = records().find(window);
  return found == records().end() ? nullptr : &found->second;
}

void forget_recorded_presentation(handle window) { records().erase(window); }

std::function<void(handle window)>& present_observer() {
  static std::function<void(handle)> observer;
  return observer;
}

std::optional<point>& injected_cursor() {
  static std::optional<point> position;
  return position;
}

namespace {

handle pointer_window = 0;
std::set<handle> armed_leaves;

// Posts the window's WM_MOUSELEAVE when its tracking is armed, disarming it.
void post_armed_leave(handle window) {
  // Only an armed window hears the leave, and only once, since erasing disarms it.
  if (armed_leaves.erase(window) != 0) post(window, WM_MOUSELEAVE, 0, 0);
}

}  // namespace

void pointer_moved_over(handle window) {
  const handle before = std::exchange(pointer_window, window);
  // No leave when the pointer came from none of our windows, stays in the same window, or leaves
  // the window holding the capture; that one waits for check_injected_leave_after_capture.
  if (before == 0 || before == window || before == get_capture()) return;
  post_armed_leave(before);
}

handle injected_pointer_window() { return pointer_window; }

// A window the mouse is not over (and that has no capture) hears of the leave at once.
bool track_injected_leave(handle window, bool track) {
  // Any earlier arming is dropped first, so a call with track false cancels it.
  armed_leaves.erase(window);
  if (!track) return true;
  if (pointer_window != window && get_capture() != window) return post(window, WM_MOUSELEAVE, 0, 0);
  armed_leaves.insert(window);
  return true;
}

void check_injected_leave_after_capture(handle former_capture) {
  if (pointer_window != former_capture) post_armed_leave(former_capture);
}

namespace {

struct move_size {
  handle window = 0;
  wparam hit = 0;
  point start;
  rect from;
};
std::optional<move_size> moving;

}  // namespace

bool start_injected_move_size(handle window, wparam hit) {
  // Needs an injected cursor and a caption or sizing-border hit code; the sizing codes are taken
  // as the range HTLEFT to HTBOTTOMRIGHT.
  if (!injected_cursor() || !(hit == HTCAPTION || (hit >= HTLEFT && hit <= HTBOTTOMRIGHT))) return false;
  // The start position and window rectangle are kept so that every feed measures from the start
  // rather than from the previous feed.
  moving = move_size{window, hit, *injected_cursor(), window_rect(window)};
  return true;
}

bool feed_injected_move_size(point screen, bool release) {
  if (!moving) return false;
  const move_size m = *moving;
  // A release still applies its final position below before the move ends.
  if (release) moving.reset();
  // A window destroyed mid-move ends the feed without moving anything, still reporting that a move
  // ran.
  if (!exists(m.window)) return true;
  const int dx = screen.x - m.start.x, dy = screen.y - m.start.y;
  rect to = m.from;
  if (m.hit == HTCAPTION) {
    to = {to.left + dx, to.top + dy, to.right + dx, to.bottom + dy};
  } else {
    // With HTTOPLEFT, dx 5 and dy -3, the left edge moves by 5 and the top by -3 while right and
    // bottom stay.
    if (m.hit == HTLEFT || m.hit == HTTOPLEFT || m.hit == HTBOTTOMLEFT) to.left += dx;
    if (m.hit == HTRIGHT || m.hit == HTTOPRIGHT || m.hit == HTBOTTOMRIGHT) to.right += dx;
    if (m.hit == HTTOP || m.hit == HTTOPLEFT || m.hit == HTTOPRIGHT) to.top += dy;
    if (m.hit == HTBOTTOM || m.hit == HTBOTTOMLEFT || m.hit == HTBOTTOMRIGHT) to.bottom += dy;
  }
  move(m.window, to.left, to.top, to.width(), to.height(), true);
  return true;
}

std::optional<rect>& fake_work_area() {
  static std::optional<rect> area;
  return area;
}

}  // namespace platform::window::detail
