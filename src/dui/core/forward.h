// The framework core's class declarations and the platform types it names under its own
// names, in one place: headers that only pass these around include this instead of the
// headers that define them.
#pragma once

#include "platform/gfx.h"
#include "platform/window.h"

#include <cstdint>

namespace dui {

class ControlRef;
class Ex_Control;
class Ex_StringFormat;
class Ex_TextControl;
class Ex_Window;
class HostTooltip;
class Image;
class RedrawQueue;

using WindowHandle = platform::window::handle;
using CursorHandle = platform::window::cursor;
using IconHandle = platform::window::icon;
using WParam = platform::window::wparam;
using LParam = platform::window::lparam;
using LResult = platform::window::result;

using RectF = platform::gfx::RectF;
using PointF = platform::gfx::PointF;
using Bitmap = platform::gfx::Bitmap;
using Graphics = platform::gfx::Graphics;
using Font = platform::gfx::Font;
using Path = platform::gfx::Path;
using Brush = platform::gfx::Brush;
using Pen = platform::gfx::Pen;
using StringFormat = platform::gfx::StringFormat;
using DashStyle = platform::gfx::DashStyle;
using Argb = platform::gfx::Argb;
// A 24-bit colour 0x00BBGGRR (red in the low byte); -1 stands for "none" where a routine says so.
using Colour = std::int32_t;

}  // namespace dui
