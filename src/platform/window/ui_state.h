// State of the window system that belongs to the user-interface thread: focus, activation,
// capture, the mouse, the keys, the stack of running loops and the stacking order.
#pragma once

#include "platform/window.h"
#include "procedure_call.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace platform::window::detail {

struct window_record;

struct ui_state {
  handle focus = 0;
  handle active = 0;
  handle capture = 0;
  handle pointer_window = 0;  // the window the mouse is over (0: none of ours)
  cursor current_cursor = 0;
  std::vector<handle> loop_filters;      // per running loop: its modal window or 0
  int input_holds = 0;                   // running waits and long jobs that hold input back
  int held_input = 0;                    // input calls queued during a hold, not run yet
  std::vector<handle> stacking;          // shown windows, bottom first
  std::array<bool, 256> keys{};          // held virtual keys, mouse buttons included
  std::optional<point> injected_cursor;  // set by test input; else the real pointer
  std::optional<rect> fake_work_area;
  std::function<void(handle)> present_observer;  // test seam: told after each presentation
  bool pretend_no_compositor = false;            // test seam: offscreen windows shaped as without one
  bool pretend_no_window_manager = false;        // test seam: offscreen windows framed as without one
};

ui_state& state();

// True for keyboard (255-263) and mouse (512-525) messages: the ones a modal loop filters.
constexpr bool is_input_message(unsigned message) {
  return (message >= 255 && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

// False when rendering offscreen (tests): then the desktop's own raising, masks, grabs and
// activation are left alone and the window system's state is the only truth.
bool real_desktop();

// Whether the desktop composes translucent windows. Without a compositor an X server shows a
// transparent pixel as black, so layered windows are then cut to their opaque pixels.
bool compositing_desktop();
// Whether a window manager runs (asked each time: one may start later). Offscreen: no.
bool window_manager_running();

// Whether a layered window is cut to its opaque pixels: on a desktop without a compositor, unless
// the window has a region of its own.
bool shaped_by_alpha(const window_record& record);

// Whether a wait or a long job on the UI thread holds input and posted messages back.
inline bool input_held() { return state().input_holds > 0; }

// During a hold: queues an input call until the hold ends (behind the input held before it).
void hold_input(std::function<void()> call);

// Whether the innermost running loop lets input for the window through.
bool input_allowed(handle window);

// For a window going away: passes activation to its owner when that is visible (else to no
// window) and takes the keyboard focus from it.
void pass_on_activation_and_focus(handle window);

// Puts the window at the top of the stacking order (topmost windows stay above the others).
void raise_in_stacking(handle window);
void drop_from_stacking(handle window);

}  // namespace platform::window::detail
