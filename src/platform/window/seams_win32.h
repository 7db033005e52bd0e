// What the Win32 window backend keeps for the test seams (platform/testing.h): the pixels each
// window was last given, the injected mouse position, a replaced work area, the loops' input
// filter. The program itself never turns the recording on.
#pragma once

#include "platform/window.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace platform::window::detail {

struct presentation_record {
  pixel_image pixels;  // premultiplied ARGB as last presented, the buffer's size
  std::uint8_t global_alpha = 255;
  bool layered = false;
  int count = 0;
  rect redrawn;  // bounds of what was presented since the seam last took it
};

// Whether presentations are recorded (set once by the test seams).
bool& keep_presentations();
// Records a presentation of the buffer (the area of it, or all of it) and tells the observer.
void record_presentation(handle window, const pixel_view& buffer, std::optional<rect> area, std::uint8_t global_alpha,
                         bool layered);
// nullptr when the window has not been presented (valid until the next presentation).
presentation_record* presentation_of(handle window);
void forget_recorded_presentation(handle window);
std::function<void(handle window)>& present_observer();

// The mouse position injected input left (else the system's).
std::optional<point>& injected_cursor();
// While the mouse is injected, mouse-leave tracking follows it instead of the system's pointer:
// the window it is over (0: none of ours) and the windows whose tracking is armed.
void pointer_moved_over(handle window);
handle injected_pointer_window();
bool track_injected_leave(handle window, bool track);
// After the capture went away: the armed leave of a window the mouse is no longer over.
void check_injected_leave_after_capture(handle former_capture);

// While the mouse is injected, a press on the caption or a border moves or sizes the window
// by the injected mouse (the system's own loop would wait for the real pointer).
bool start_injected_move_size(handle window, wparam hit);
// Feeds the running move or size; false when none runs. A release ends it.
bool feed_injected_move_size(point screen, bool release);

// A work area that replaces the system's.
std::optional<rect>& fake_work_area();

// Whether the innermost running loop lets input for the window through.
bool input_allowed(handle window);
// Forgets a pending quit request.
void reset_quit();

}  // namespace platform::window::detail
