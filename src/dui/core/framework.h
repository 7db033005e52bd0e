// Framework start-up and the process-wide utilities every part of the framework uses: the
// default font, cursor and icon, the caption sprite sheet, the window class "Ex_DirectUI",
// the window properties that tie a window to its host, text conversion, text measuring and
// the work area. Pictures are in image.h, the framework's own top-level windows in
// frame_window.h.
//
// init_framework runs once on the user-interface thread before the first window; afterwards
// the globals are read-only.
#pragma once

#include "dui/core/forward.h"
#include "platform/gfx.h"
#include "platform/window.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dui {

// The framework's window class.
inline constexpr const char* window_class_name = "Ex_DirectUI";

// Names of the window properties that tie windows to framework objects.
namespace window_property {
inline constexpr const char* control = "Ex_Wnd_Control";  // the Ex_Window drawing on the window
inline constexpr const char* flags = "Ex_Wnd_Flags";      // framework pop-ups: 1 menu, 3 message box
inline constexpr const char* host = "Ex_DirectUI_Host";   // menu windows: window that opened the chain
inline constexpr const char* sub = "Ex_DirectUI_Sub";
inline constexpr const char* act = "Ex_DirectUI_Act";
inline constexpr const char* event = "Ex_DirectUI_Event";
inline constexpr const char* msgbox = "Ex_DirectUI_MsgBox";
}  // namespace window_property

// Values of the "Ex_Wnd_Flags" property.
namespace popup_flag {
inline constexpr int menu = 1;
inline constexpr int message_box = 3;
}  // namespace popup_flag

// One entry of the shared edit menu; command 0 is a separator.
struct EditMenuItem {
  std::string text;
  int command = 0;
};

struct FrameworkOptions {
  // Fills the shared edit menu (the pop-up menu lives in the controls layer, which passes
  // this routine in); nothing is filled when it is empty.
  std::function<void(const std::vector<EditMenuItem>& items)> fill_edit_menu;
};

// Chooses the default font, cursor and icon, decodes the caption sprites, registers the
// window class and fills the edit menu. Later calls do nothing and answer true.
bool init_framework(const FrameworkOptions& options = {});
bool framework_initialised();

// ---- Globals written by init_framework ----
int os_major_version();
// 12 pixels, regular: the first existing family of "宋体" and the system caption font.
const Font& default_font();
CursorHandle default_cursor();
// The program's icon; 0 when it has none.
IconHandle class_icon();
// Caption-button sprite sheet (cells 19 pixels high at y = 2).
const Bitmap& caption_sprites();
// The items the edit menu is filled with: cut, copy, paste, separator, select all.
const std::vector<EditMenuItem>& edit_menu_items();

// Which system font face system_font_face reads.
enum class SystemFont { caption, menu, message };
// The face name of a system font; "宋体" stands in for "Tahoma" and for a face that cannot
// give a 12-pixel font.
std::string system_font_face(SystemFont which);

// ---- Window properties ----
// The host drawing on the window; nullptr for a window that is not a host.
Ex_Window* host_of(WindowHandle window);

// ---- Text conversion (GBK <-> UTF-16) ----
std::u16string to_utf16(std::string_view text);
std::string from_utf16(std::u16string_view text);
// UTF-16 code units of the GBK text.
int utf16_length(std::string_view text);

// The window's title, at most 511 UTF-16 units, as GBK.
std::string window_text(WindowHandle window);

// ---- Screen ----
struct WorkArea {
  int left = 0, top = 0, width = 0, height = 0;
};
WorkArea work_area();

// Measures the whole text in the layout rectangle; false when there is nothing to measure on.
bool measure_text(const Graphics& graphics, std::string_view text, const Font& font, const RectF& layout,
                  const platform::gfx::StringFormat& format, RectF& bounds);
bool measure_text(const Graphics& graphics, std::u16string_view text, const Font& font, const RectF& layout,
                  const platform::gfx::StringFormat& format, RectF& bounds);

}  // namespace dui
