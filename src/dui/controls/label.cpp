/*
 * Implements Ex_Label: create fills the fields from LabelOptions, on_event sends framework events
 * to measure and paint, and the property accessors store a given value and repaint. Changes to the
 * caption, font or whole string format also re-measure into measured_width_ and measured_height_,
 * which caption_rect uses to place a single line vertically. A caption change with an effect
 * stores its frame count and interval; paint hands them to the animation each time until the
 * animation_finished event clears them.
 */
#include "dui/controls/label.h"

#include "dui/core/framework.h"
#include "dui/core/host_window.h"

#include <cmath>

namespace dui {

namespace gfx = platform::gfx;

namespace {

constexpr float caption_inset = 2;

// Falls back to the default family at the same size and style; the second font is answered whether
// or not it was created.
Font font_or_default_family(const std::string& family, float size, int style) {
  Font font = Font::create(family, size, style);
  if (font) return font;
  return Font::create(default_font().family(), size, style);
}

gfx::Alignment to_alignment(int value) {
  // 1 is centre, 2 is far, any other value near, e.g. 7 gives near.
  return value == 1 ? gfx::Alignment::centre : value == 2 ? gfx::Alignment::far : gfx::Alignment::near;
}

gfx::Trimming to_trimming(int value) {
  // Values 0 to 5 map directly; anything outside, e.g. -1 or 6, gives no trimming.
  return value >= 0 && value <= 5 ? static_cast<gfx::Trimming>(value) : gfx::Trimming::none;
}

}  // namespace

Ex_Label::~Ex_Label() { destroy(); }

template <typename T>
T Ex_Label::property(T& field, std::optional<T> value) {
  // A given value is stored and repainted even when equal; none of these accessors re-measure.
  if (value) {
    field = *value;
    repaint();
  }
  return field;
}

// ---- Creation and events ----

Ex_Control* Ex_Label::create(ControlParent parent, int left, int top, int width, int height,
                             const LabelOptions& options) {
  string_format_ = StringFormat{};
  // word_wrap_ is set from the same option below, so the flags and the field agree from the start.
  string_format_.flags = options.word_wrap.value_or(0) != 0 ? wrap_flags : no_wrap_flags;
  string_format_.alignment = to_alignment(options.alignment.value_or(0));
  string_format_.trimming = to_trimming(options.trimming.value_or(0));
  string_format_.hotkey_prefix = gfx::HotkeyPrefix::none;
  // Any one of the three options makes a label font; the missing ones take the default family,
  // size 12 and style 0.
  if (options.font_name || options.font_size || options.font_style) {
    font_ = font_or_default_family(options.font_name.value_or(default_font().family()),
                                   options.font_size.value_or(12.0f), options.font_style.value_or(0));
  } else {
    font_ = default_font();
  }
  text_ = to_utf16(options.text);
  text_colour_ = options.text_colour.value_or(to_argb(0x000000, 210));
  gradient_mode_ = options.gradient_mode.value_or(0);
  gradient_start_ = options.gradient_start.value_or(0);
  gradient_end_ = options.gradient_end.value_or(0);
  word_wrap_ = options.word_wrap.value_or(0);
  // Vertical alignment always starts at 1, the centred placement in caption_rect, whatever the
  // options say.
  vertical_alignment_ = 1;
  text_effect_ = options.text_effect.value_or(0);
  border_ = options.border.value_or(0);
  auto_text_colour_ = options.auto_text_colour.value_or(0);
  effect_colour_ = options.effect_colour.value_or(0);
  transition_pending_ = transition_interval_ = transition_frames_ = 0;
  ControlOptions control_options;
  control_options.focusable = 0;
  return init_control(parent, RectF{float(left), float(top), float(width), float(height)}, kind::label,
                      options.visible.value_or(1), control_options);
}

int Ex_Label::on_event(int code, WParam wparam, LParam lparam) {
  // A derived class's filter_event answer other than -1 is returned without the label's own
  // handling.
  const int filtered = filter_event(code, wparam, lparam);
  if (filtered != -1) return filtered;
  switch (code) {
    case event::create:
      // Measured before after_create so derived hooks see the caption's size.
      measure();
      after_create();
      break;
    case event::destroy:
      text_.clear();
      effect_colour_ = 0;
      release_font();
      string_format_ = StringFormat{};
      break;
    case event::paint: paint(); break;
    case event::focus_gained:
    case event::focus_lost:
      // Labels are created not focusable, so by default focus changes repaint nothing.
      if (focusable() != 0) paint();
      break;
    case event::resized: measure(); break;
    case event::full_redraw:
      // Only an automatic text colour depends on what lies behind, so only then does a full redraw
      // repaint.
      if (auto_text_colour_ != 0) paint();
      break;
    case event::animation_finished:
      // Clears the stored transition so later paints run no animation.
      transition_pending_ = transition_interval_ = transition_frames_ = 0;
      animation_frames(0);
      animation_interval(0);
      break;
    default: break;
  }
  return -1;
}

void Ex_Label::before_draw_text(RectF&) {}
int Ex_Label::filter_event(int, WParam, LParam) { return -1; }
void Ex_Label::after_create() {}

// ---- Measuring ----

void Ex_Label::measure() {
  // Without graphics the previous measurements stay.
  if (graphics() == nullptr) return;
  RectF layout{};
  // A wrapping label passes an empty layout rectangle; a single-line one measures in a box of the
  // label's width and one font height.
  if (word_wrap_ == 0) {
    const RectF area = bounds();
    layout = RectF{0, 0, area.width, font_.height()};
  }
  RectF measured{};
  if (!measure_text(*graphics(), text_, font_, layout, string_format_, measured)) return;
  // Rounded half away from zero, e.g. 42.5 gives 43.
  measured_width_ = static_cast<int>(std::lround(measured.width));
  measured_height_ = static_cast<int>(std::lround(measured.height));
}

// ---- Caption ----

void Ex_Label::set_caption(std::u16string value, std::optional<int> effect, int frames, int interval) {
  // With an effect the caption is set and remeasured even when unchanged, so the transition still
  // runs.
  if (effect) {
    transition_pending_ = 1;
    animation_effect(*effect);
    transition_frames_ = frames;
    transition_interval_ = interval;
  } else {
    transition_pending_ = 0;
    // Without an effect an unchanged caption costs no measure or repaint.
    if (value == text_) return;
  }
  text_ = std::move(value);
  measure();
  repaint();
}

std::string Ex_Label::text(std::optional<std::string> value, std::optional<int> effect, int frames, int interval) {
  if (value) set_caption(to_utf16(*value), effect, frames, interval);
  return from_utf16(text_);
}

std::u16string Ex_Label::text_utf16(std::optional<std::u16string> value, std::optional<int> effect, int frames,
                                    int interval) {
  if (value) set_caption(std::move(*value), effect, frames, interval);
  return text_;
}

// ---- Properties ----

Argb Ex_Label::text_colour(std::optional<Argb> value) { return property(text_colour_, value); }
Argb Ex_Label::effect_colour(std::optional<Argb> value) { return property(effect_colour_, value); }
Argb Ex_Label::gradient_start(std::optional<Argb> value) { return property(gradient_start_, value); }
Argb Ex_Label::gradient_end(std::optional<Argb> value) { return property(gradient_end_, value); }
int Ex_Label::gradient_mode(std::optional<int> value) { return property(gradient_mode_, value); }
int Ex_Label::vertical_alignment(std::optional<int> value) { return property(vertical_alignment_, value); }
int Ex_Label::text_effect(std::optional<int> value) { return property(text_effect_, value); }
Argb Ex_Label::border(std::optional<Argb> value) { return property(border_, value); }
int Ex_Label::auto_text_colour(std::optional<int> value) { return property(auto_text_colour_, value); }

void Ex_Label::replace_font(Font font) {
  release_font();
  font_ = std::move(font);
  measure();
  repaint();
}

std::string Ex_Label::font_name(std::optional<std::string> value) {
  // Each font setter keeps the other two font values and goes through replace_font, which
  // re-measures.
  if (value) replace_font(font_or_default_family(*value, font_.size(), font_.style()));
  return font_.family();
}

int Ex_Label::font_style(std::optional<int> value) {
  if (value) replace_font(font_or_default_family(font_.family(), font_.size(), *value));
  return font_.style();
}

int Ex_Label::font_size(std::optional<int> value) {
  if (value) replace_font(font_or_default_family(font_.family(), float(*value), font_.style()));
  // Answers the size truncated, e.g. 10.5 gives 10.
  return static_cast<int>(font_.size());
}

const Font& Ex_Label::font(std::optional<Font> value) {
  if (value) replace_font(std::move(*value));
  return font_;
}

int Ex_Label::trimming(std::optional<int> value) {
  if (value) {
    // Trimming and flags repaint without re-measuring; only a whole string_format re-measures.
    string_format_.trimming = to_trimming(*value);
    repaint();
  }
  return static_cast<int>(string_format_.trimming);
}

int Ex_Label::format_flags(std::optional<int> value) {
  if (value) {
    string_format_.flags = *value;
    repaint();
  }
  return string_format_.flags;
}

const StringFormat& Ex_Label::string_format(std::optional<StringFormat> value) {
  if (value) {
    string_format_ = *value;
    measure();
    repaint();
  }
  return string_format_;
}

int Ex_Label::alignment(std::optional<int> value) {
  if (value) {
    string_format_.alignment = to_alignment(*value);
    repaint();
  }
  return static_cast<int>(string_format_.alignment);
}

int Ex_Label::word_wrap(std::optional<int> value) {
  if (value) {
    word_wrap_ = *value;
    // Replaces the flags outright, dropping any set through format_flags, and does not re-measure.
    string_format_.flags = word_wrap_ != 0 ? wrap_flags : no_wrap_flags;
    repaint();
  }
  return word_wrap_;
}

// The font is shared by value; dropping it leaves the framework's default font in its place.
void Ex_Label::release_font() { font_ = default_font(); }

// ---- Painting ----

RectF Ex_Label::caption_rect(const RectF& clip_rect) const {
  if (word_wrap_ != 0) {
    // Taller than the label so that a partly visible last line still draws, cut by the clip.
    const float area_height = clip_rect.height + 2 * caption_inset;
    return RectF{clip_rect.x, clip_rect.y, clip_rect.width, area_height + font_.height() + 3};
  }
  float top = clip_rect.y + caption_inset;
  // Centred: clip y 2, height 20 and measured height 14 give top 5.
  if (vertical_alignment_ == 1) top = clip_rect.y + (clip_rect.height - float(measured_height_)) / 2;
  // Bottom: 2 + 20 - 14 - 2 gives top 6; any other value keeps the top inset.
  if (vertical_alignment_ == 2) top = clip_rect.y + clip_rect.height - float(measured_height_) - caption_inset;
  // Truncated to whole pixels; the height is the measured one, so single-line text is placed by
  // measure's result.
  return RectF{std::trunc(clip_rect.x), std::trunc(top), std::trunc(clip_rect.width), float(measured_height_)};
}

void Ex_Label::paint() {
  // A pending transition is re-armed on each paint until animation_finished clears it.
  if (transition_pending_ != 0) animation_frames(transition_frames_, transition_interval_);
  PaintContext context;
  if (!begin_paint(this, context, std::nullopt, true) || context.graphics == nullptr) return;
  Graphics& g = *context.graphics;
  const RectF area = context.area;
  if (border_ != 0) draw_border(g, area, border_);
  // -1 means no background; any other mode fills the gradient.
  if (gradient_mode_ != -1) fill_gradient(g, area, gradient_start_, gradient_end_, gradient_mode_);
  // An empty caption draws no text and no focus border.
  if (!text_.empty()) {
    const RectF clip_rect{area.x + caption_inset, area.y + caption_inset, area.width - 2 * caption_inset,
                          area.height - 2 * caption_inset};
    set_clip_rect(g, clip_rect);
    Argb colour = text_colour_;
    // The automatic colour is worked out from the window under the label's bounds, starting from
    // text_colour_.
    if (auto_text_colour_ != 0) colour = dui::auto_text_colour(get_window(), bounds(), text_colour_);
    RectF rect = caption_rect(clip_rect);
    before_draw_text(rect);
    draw_text(g, rect, text_, font_, colour, string_format_, text_effect_,
              effect_colour_ != 0 ? std::optional<Argb>(effect_colour_) : std::nullopt);
    reset_clip(g);
    // The dashed focus border is drawn outside the clip, over the whole area, only while the
    // host's keyboard focus is this label.
    if (host() != nullptr && host()->keyboard_focus() == this) draw_border(g, area, border::dashed);
  }
  end_paint(this, context);
}

}  // namespace dui
