// The host's tooltip pop-up: a rounded pale box with the tool's text, shown below the cursor.
#include "dui/core/host_tooltip.h"

#include "platform/gfx.h"

#include <algorithm>
#include <cmath>

namespace dui {

namespace pw = platform::window;
namespace gfx = platform::gfx;

namespace {

// The pop-up's window class name; register_tooltip_class looks it up before registering and
// ensure_window creates the pop-up with it.
constexpr const char* tooltip_class = "Ex_Tooltip";

// Registers the class only when it is not there yet, so a second tooltip reuses it and gets true.
// Its procedure passes every message on to default processing, because show_at puts the pixels up
// through present_layered.
bool register_tooltip_class() {
  if (pw::class_exists(tooltip_class)) return true;
  pw::class_info info;
  info.name = tooltip_class;
  info.proc = [](pw::handle w, unsigned m, pw::wparam wp, pw::lparam lp) {
    return pw::default_procedure(w, m, wp, lp);
  };
  return pw::register_class(info);
}

// Tries the first named face at size 12 and falls back to sans-serif when that face cannot be
// created.
gfx::Font tooltip_font() {
  gfx::Font font = gfx::Font::create("宋体", 12.0f);
  if (font.is_null()) font = gfx::Font::create("sans-serif", 12.0f);
  return font;
}

}  // namespace

// Keeps only the host window; the pop-up itself is created on the first show.
HostTooltip::HostTooltip(pw::handle owner) : owner_window_(owner) {}

// The show timer sits on the host window and its routine captures this, so it is killed before the
// object goes.
HostTooltip::~HostTooltip() {
  disarm();
  if (window_ != 0) pw::destroy(window_);
}

void HostTooltip::ensure_window() {
  // A handle whose window no longer exists is replaced by a new window.
  if (window_ != 0 && pw::exists(window_)) return;
  if (!register_tooltip_class()) return;
  pw::create_params params;
  params.class_name = tooltip_class;
  params.style = pw::WS_POPUP;
  // The pop-up takes no activation, so showing it leaves the host window's focus alone; being
  // layered, its pixels come from present_layered; the 10 by 10 size is replaced by the measured
  // one in show_at.
  params.ex_style = pw::WS_EX_TOPMOST | pw::WS_EX_TOOLWINDOW | pw::WS_EX_NOACTIVATE | pw::WS_EX_LAYERED;
  params.x = 0;
  params.y = 0;
  params.width = 10;
  params.height = 10;
  window_ = pw::create(params);
}

// `area` is in client coordinates of the host window, as relay compares it with the client point
// carried by a mouse message.
void HostTooltip::set_tool(ControlRef owner, const pw::rect& area, const std::string& text) {
  owner_ = std::move(owner);
  area_ = area;
  text_ = text;
  // The tool is set as the mouse enters it: the delay starts now.
  if (owner_window_ != 0 && area_.contains(pw::screen_to_client(owner_window_, pw::cursor_position()))) arm();
}

// No new delay while the tip is up, so moving within the tool keeps it steady. The timer id is
// this object's address, which disarm uses to kill it.
void HostTooltip::arm() {
  if (showing_ || owner_window_ == 0) return;
  pw::set_timer(owner_window_, reinterpret_cast<std::uintptr_t>(this), show_delay_ms,
                [this](pw::handle, unsigned, std::uintptr_t, std::uint32_t) { show_if_hovering(); });
}

// Does not disarm: a pending timer then finds the text empty in show_if_hovering and shows
// nothing.
void HostTooltip::remove_tool() {
  owner_.reset();
  text_.clear();
  area_ = {};
  hide();
}

void HostTooltip::forget_owner(const Ex_Control* owner) {
  if (owner_.refers_to(owner)) remove_tool();
}

// A move off the tool hides the tip but leaves a pending delay, which is harmless because
// show_if_hovering checks the cursor again.
void HostTooltip::relay(unsigned message, pw::lparam lparam) {
  if (text_.empty()) return;
  if (message != pw::WM_MOUSEMOVE) {
    hide();
    disarm();
    return;
  }
  const pw::point at{pw::x_of(lparam), pw::y_of(lparam)};
  if (!area_.contains(at)) {
    hide();
    return;
  }
  arm();
}

void HostTooltip::disarm() {
  if (owner_window_ != 0) pw::kill_timer(owner_window_, reinterpret_cast<std::uintptr_t>(this));
}

// The timer is one-shot in effect: it is killed first, then the cursor is checked against the tool
// once more.
void HostTooltip::show_if_hovering() {
  disarm();
  if (text_.empty() || owner_window_ == 0) return;
  const pw::point screen = pw::cursor_position();
  if (!area_.contains(pw::screen_to_client(owner_window_, screen))) return;
  show_at(screen);
}

void HostTooltip::show_at(pw::point screen) {
  ensure_window();
  if (window_ == 0) return;
  const gfx::Font font = tooltip_font();
  gfx::StringFormat format;
  gfx::Bitmap probe(1, 1);
  gfx::Graphics measure(probe);
  // Measured on a 1 by 1 scratch bitmap, with lines wrapped at max_tip_width. Padding is 12 across
  // and 8 down: text of 80.3 by 14.2 gives a tip 93 by 23.
  const gfx::TextMeasure size = measure.measure_string(text_, font, gfx::RectF{0, 0, float(max_tip_width), 0}, format);
  const int width = static_cast<int>(std::ceil(size.bounds.width)) + 12;
  const int height = static_cast<int>(std::ceil(size.bounds.height)) + 8;
  gfx::Bitmap tip(width, height);
  gfx::Graphics g(tip);
  g.set_smoothing(true);
  // The half-pixel inset puts the 1-pixel outline on pixel centres, so it is not cut off at the
  // bitmap's edges.
  const gfx::RectF box{0.5f, 0.5f, float(width) - 1.0f, float(height) - 1.0f};
  const gfx::Path shape = gfx::rounded_rect_path(box, 6.0f);
  g.fill_path(gfx::Brush::linear(box, 0xF8FFFFFF, 0xF8EEF2F7, gfx::LinearMode::vertical), shape);
  g.draw_path(gfx::Pen{0xC8768396, 1.0f}, shape);
  // Text starts at 6, 4, half of each padding.
  g.draw_string(text_, font, gfx::RectF{6, 4, float(max_tip_width), float(height)}, format,
                gfx::Brush::solid(0xF0202833));
  // Placed 2 pixels right of and 20 below the cursor.
  pw::move(window_, screen.x + 2, screen.y + 20, width, height, false);
  const gfx::PixelView pixels = tip.pixels();
  pw::present_layered(window_, pw::pixel_view{pixels.pixels, pixels.width, pixels.height, pixels.bytes_per_line});
  pw::show(window_, pw::SW_SHOWNA);
  showing_ = true;
}

// showing_ is cleared even when no window exists, so arm can work again.
void HostTooltip::hide() {
  if (showing_ && window_ != 0) pw::show(window_, pw::SW_HIDE);
  showing_ = false;
}

}  // namespace dui
