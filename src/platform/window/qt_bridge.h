// For the platform's own modules (forms, test seams) only: the Qt widget behind a window, so
// that standard controls can be placed on it.
#pragma once

#include "platform/window.h"

class QImage;
class QWidget;

namespace platform::window {

// The top-level widget of the window (nullptr for none); UI thread only.
QWidget* widget_of(handle window);

namespace qt_bridge {

// The image's pixels as premultiplied ARGB (empty for a null image).
pixel_image pixels_of(const QImage& image);

// The widget whose (0, 0) is the window's client origin: standard controls are its children.
// They draw above the presented pixels, take their own input and die with the window.
QWidget* client_widget(handle window);

}  // namespace qt_bridge

}  // namespace platform::window
