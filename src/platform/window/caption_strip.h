// Without a window manager nothing draws the frame of a window that has a caption: a strip of
// our own just above its client area then shows the title and a close button, so that the title
// stays readable and the window can still be closed.
#pragma once

namespace platform::window::detail {

class window_widget;
struct window_record;

// Shows, moves, retitles or hides the window's caption strip to follow the window: shown only on
// a real desktop without a window manager, for a visible framed window with a caption.
void follow_caption_strip(window_widget& widget, const window_record& record);

}  // namespace platform::window::detail
