// What a window shows, as the test seams read it back.
#pragma once

#include "window_record.h"

#include <QImage>
#include <QRect>

namespace platform::window::detail {

// The presented pixels as the desktop composes them: the global alpha of a layered window
// applied and everything outside the window region transparent.
QImage presented_image(const window_record& record);

// A buffer that can be read: pixels, a positive size and rows long enough for its width.
bool valid_view(const pixel_view& view);
QRect qt_rect(rect r);

}  // namespace platform::window::detail
