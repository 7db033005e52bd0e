// How far the content of a horizontal strip of a window moved left between two readings of its
// pixels (platform::testing::screen_pixels): the shift at which the two strips match best. For
// measuring a moving text, such as the announcement, from the screen alone.
#pragma once

#include "platform/window.h"

namespace test_support {

struct StripRows {
  int top = 0;  // client coordinates
  int height = 0;
};

// The leftward shift, 0 to max_shift pixels, of the strip's content from `before` to `after`.
int leftward_shift(const platform::window::pixel_image& before, const platform::window::pixel_image& after,
                   StripRows strip, int max_shift);

}  // namespace test_support
