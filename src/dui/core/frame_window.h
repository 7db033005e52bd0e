// The framework's own top-level windows: creating one in the framework's window class,
// keeping it on top, and running a modal loop until it is gone.
#pragma once

#include "dui/core/forward.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dui {

struct FrameWindowOptions {
  std::optional<std::string> class_name = std::nullopt;  // default "Ex_DirectUI"
  std::optional<int> left = std::nullopt;                // default: centred in the work area
  std::optional<int> top = std::nullopt;
  std::optional<int> width = std::nullopt;            // width and height count only when width is given
  int height = 0;                                     //   (default 380 x 250)
  std::optional<std::uint32_t> style = std::nullopt;  // default popup, clip children, min/max box, system menu
  std::uint32_t ex_style = 0;
  bool show = false;  // show normally and paint at once
};
[[nodiscard]] WindowHandle create_frame_window(WindowHandle owner, std::string_view title,
                                               const FrameWindowOptions& options = {});
bool make_topmost(WindowHandle window);
// Runs the thread's messages until the window is gone; keyboard and mouse input addressed to
// other windows is dropped meanwhile.
void run_modal(WindowHandle window);

}  // namespace dui
