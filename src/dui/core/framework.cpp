// Framework start-up and its process-wide globals.
#include "dui/core/framework.h"

#include "dui/core/image.h"

#include "platform/text.h"
#include "quenbo_resources.h"

namespace dui {
namespace pw = platform::window;
namespace gfx = platform::gfx;

namespace {

struct Globals {
  bool initialised = false;
  int os_major_version = 0;
  Font default_font;
  CursorHandle default_cursor = 0;
  IconHandle class_icon = 0;
  Bitmap caption_sprites;
};

// A function-local static, built on first use, holds all process-wide state.
Globals& globals() {
  static Globals g;
  return g;
}

constexpr int default_font_pixels = 12;
constexpr int max_title_units = 511;

// The face name that stands in for the system fonts: the desktop has no such metrics to read.
std::string read_system_face(SystemFont) { return {}; }

// The first family that gives a font wins. "Sans" is used only when neither candidate does.
Font choose_default_font() {
  for (const std::string& family : {std::string("宋体"), system_font_face(SystemFont::caption)}) {
    Font font = Font::create(family, default_font_pixels, gfx::font_regular);
    if (font) return font;
  }
  // A desktop without any CJK font still gets readable Latin text.
  return Font::create("Sans", default_font_pixels, gfx::font_regular);
}

// The program icon comes from the compiled-in picture.
IconHandle load_program_icon() {
  // A picture that fails to decode leaves the program without an icon (0); the pixels are handed
  // over with their row stride.
  Image picture = load_image(resources::program_icon_png());
  if (!picture) return 0;
  gfx::PixelView pixels = picture.bitmap().pixels();
  return pw::create_icon({pixels.pixels, pixels.width, pixels.height, pixels.bytes_per_line});
}

// It reads the cursor and icon from the globals, so init_framework must set them before calling
// it.
void register_window_class() {
  pw::class_info info;
  info.name = window_class_name;
  info.style = pw::CS_DBLCLKS;
  info.class_cursor = globals().default_cursor;
  info.big_icon = globals().class_icon;
  info.background = 0x00F0F0F0;  // button face
  pw::register_class(info);
}

void fill_edit_menu(const FrameworkOptions& options) {
  if (options.fill_edit_menu) options.fill_edit_menu(edit_menu_items());
}

}  // namespace

bool init_framework(const FrameworkOptions& options) {
  Globals& g = globals();
  // Repeated calls answer true without reloading anything or filling the edit menu again.
  if (g.initialised) return true;
  // The level of a desktop with composition, which the framework's window effects assume.
  g.os_major_version = 6;
  g.default_font = choose_default_font();
  g.default_cursor = pw::load_cursor(pw::IDC_ARROW);
  g.class_icon = load_program_icon();
  g.caption_sprites = load_image(resources::caption_buttons_png()).bitmap();
  register_window_class();
  // Set before filling, so a fill routine that calls init_framework gets true at once and
  // framework_initialised reports true.
  g.initialised = true;
  fill_edit_menu(options);
  return true;
}

bool framework_initialised() { return globals().initialised; }
int os_major_version() { return globals().os_major_version; }
const Font& default_font() { return globals().default_font; }
CursorHandle default_cursor() { return globals().default_cursor; }
IconHandle class_icon() { return globals().class_icon; }
const Bitmap& caption_sprites() { return globals().caption_sprites; }

const std::vector<EditMenuItem>& edit_menu_items() {
  static const std::vector<EditMenuItem> items = {
      {"剪切(&T)", 88}, {"复制(&C)", 67}, {"粘贴(&P)", 86}, {"", 0}, {"全部选择(&A)", 65},
  };
  return items;
}

std::string system_font_face(SystemFont which) {
  std::string face = read_system_face(which);
  // With read_system_face giving an empty name, every call answers "宋体".
  if (face.empty() || face == "Tahoma") return "宋体";
  if (!Font::create(face, default_font_pixels, gfx::font_regular)) return "宋体";
  return face;
}

Ex_Window* host_of(WindowHandle window) {
  if (window == 0) return nullptr;
  // The property value is taken as the host pointer.
  return reinterpret_cast<Ex_Window*>(pw::get_property(window, window_property::control));
}

std::u16string to_utf16(std::string_view text) { return platform::text::gbk_to_utf16(text); }
std::string from_utf16(std::u16string_view text) { return platform::text::utf16_to_gbk(text); }
// Converts the whole text just to count its units.
int utf16_length(std::string_view text) { return int(to_utf16(text).size()); }

std::string window_text(WindowHandle window) {
  std::u16string title = to_utf16(pw::get_text(window));
  // The limit counts UTF-16 units, not GBK bytes: a 600-unit title keeps its first 511.
  if (title.size() > max_title_units) title.resize(max_title_units);
  return from_utf16(title);
}

WorkArea work_area() {
  pw::rect area = pw::work_area();
  return {area.left, area.top, area.width(), area.height()};
}

bool measure_text(const Graphics& graphics, std::string_view text, const Font& font, const RectF& layout,
                  const gfx::StringFormat& format, RectF& bounds) {
  // Converts to UTF-16 and uses the overload below.
  return measure_text(graphics, to_utf16(text), font, layout, format, bounds);
}

bool measure_text(const Graphics& graphics, std::u16string_view text, const Font& font, const RectF& layout,
                  const gfx::StringFormat& format, RectF& bounds) {
  // Only a null graphics fails, and it leaves bounds untouched.
  if (graphics.is_null()) return false;
  bounds = graphics.measure_string(text, font, layout, format).bounds;
  return true;
}

}  // namespace dui
