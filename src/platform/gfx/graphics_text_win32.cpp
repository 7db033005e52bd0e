#include "gdiplus_win32.h"

#include <algorithm>

namespace platform::gfx {
namespace {

// GDI+ takes at most this many character ranges per measuring call.
constexpr size_t kRangesPerCall = 32;

struct FormatHolder {
  Gdiplus::GpStringFormat* format = nullptr;
  explicit FormatHolder(const StringFormat& f) {
    if (gp::GdipCreateStringFormat(f.flags, LANG_NEUTRAL, &format) != Gdiplus::Ok) return;
    gp::GdipSetStringFormatAlign(format, static_cast<Gdiplus::StringAlignment>(int(f.alignment)));
    gp::GdipSetStringFormatLineAlign(format, static_cast<Gdiplus::StringAlignment>(int(f.line_alignment)));
    gp::GdipSetStringFormatTrimming(format, static_cast<Gdiplus::StringTrimming>(int(f.trimming)));
    gp::GdipSetStringFormatHotkeyPrefix(format, int(f.hotkey_prefix));
  }
  ~FormatHolder() {
    if (format) gp::GdipDeleteStringFormat(format);
  }
};

// A layout rectangle GDI+ can take: a side of 0 is unbounded, as in ours.
bool usable_layout(const RectF& r) { return within_drawing_range(r) && r.width >= 0 && r.height >= 0; }

// Whether the text may be handed to GDI+ at all (its lengths are INTs).
bool usable_text(const std::wstring& text) { return !text.empty() && text.size() < (1u << 30); }

TextMeasure measure(Gdiplus::GpGraphics* g, const std::wstring& text, const Font& font, const RectF& layout,
                    const StringFormat& format) {
  TextMeasure result;
  result.bounds = {layout.x, layout.y, 0, 0};
  if (!g || font.is_null() || !usable_text(text) || !usable_layout(layout)) return result;
  FormatHolder f(format);
  Gdiplus::RectF box, area = to_gp(layout);
  INT fitted = 0, lines = 0;
  if (gp::GdipMeasureString(g, text.c_str(), INT(text.size()), font.impl()->font, &area, f.format, &box, &fitted,
                            &lines) != Gdiplus::Ok)
    return result;
  result.bounds = {box.X, box.Y, box.Width, box.Height};
  result.characters_fitted = fitted;
  result.lines_filled = lines;
  return result;
}

std::vector<RectF> ranges_of(Gdiplus::GpGraphics* g, const std::wstring& text, const Font& font, const RectF& layout,
                             const StringFormat& format, const std::vector<CharacterRange>& ranges) {
  std::vector<RectF> boxes(ranges.size());
  if (!g || font.is_null() || !usable_text(text) || !usable_layout(layout)) return boxes;
  FormatHolder f(format);
  if (!f.format) return boxes;
  const long long length = (long long)text.size();
  // Ranges outside the text are answered with an empty box without asking GDI+.
  std::vector<size_t> asked;
  std::vector<Gdiplus::CharacterRange> valid;
  for (size_t i = 0; i < ranges.size(); ++i) {
    const CharacterRange& r = ranges[i];
    if (r.first < 0 || r.length <= 0 || r.first >= length || (long long)r.first + r.length > length) continue;
    asked.push_back(i);
    valid.emplace_back(r.first, r.length);
  }
  const Gdiplus::RectF area = to_gp(layout);
  for (size_t start = 0; start < valid.size(); start += kRangesPerCall) {
    const size_t count = std::min(kRangesPerCall, valid.size() - start);
    gp::GdipSetStringFormatMeasurableCharacterRanges(f.format, INT(count), valid.data() + start);
    std::vector<Gdiplus::GpRegion*> regions(count, nullptr);
    for (auto& region : regions) gp::GdipCreateRegion(&region);
    if (gp::GdipMeasureCharacterRanges(g, text.c_str(), INT(text.size()), font.impl()->font, area, f.format, INT(count),
                                       regions.data()) == Gdiplus::Ok) {
      for (size_t k = 0; k < count; ++k) {
        Gdiplus::RectF b;
        if (regions[k] && gp::GdipGetRegionBounds(regions[k], g, &b) == Gdiplus::Ok && b.Width > 0 && b.Height > 0)
          boxes[asked[start + k]] = {b.X, b.Y, b.Width, b.Height};
      }
    }
    for (auto* region : regions)
      if (region) gp::GdipDeleteRegion(region);
  }
  return boxes;
}

// The layout rectangle that holds an untrimmed line which may not wrap as a whole: wider than the
// given one when the line is, placed as the alignment says (the caller clips to the given one).
// Some GDI+ implementations (Wine's) drop the characters such a line cannot hold instead of
// laying them out and clipping them; trimmed lines are left to GDI+.
RectF whole_line_layout(Gdiplus::GpGraphics* g, const std::wstring& text, const Font& font, const RectF& layout,
                        const StringFormat& format) {
  const bool whole_line = (format.flags & format_no_wrap) && format.trimming == Trimming::none;
  if (!whole_line || !(layout.width > 0)) return layout;
  StringFormat near_format = format;
  near_format.alignment = Alignment::near;
  const float needed = measure(g, text, font, {layout.x, layout.y, 0, layout.height}, near_format).bounds.width;
  if (!(needed > layout.width)) return layout;
  const float extra = needed - layout.width + 1;  // a pixel to spare for rounding
  const float shift = format.alignment == Alignment::centre ? extra / 2
                      : format.alignment == Alignment::far  ? extra
                                                            : 0;
  return {layout.x - shift, layout.y, layout.width + extra, layout.height};
}

// A line that may not wrap, cut after the last character that fits with an ellipsis behind it
// when it is wider than the layout (what GDI+ itself does with character trimming; Wine's leaves
// the ellipsis out). Unchanged when it fits or the format asks for something else.
std::wstring ellipsised(Gdiplus::GpGraphics* g, const std::wstring& text, const Font& font, const RectF& layout,
                        const StringFormat& format) {
  if (!(format.flags & format_no_wrap) || format.trimming != Trimming::ellipsis_character || !(layout.width > 0))
    return text;
  StringFormat plain = format;
  plain.alignment = Alignment::near;
  plain.trimming = Trimming::none;
  auto fits = [&](const std::wstring& candidate) {
    return measure(g, candidate, font, {layout.x, layout.y, 0, layout.height}, plain).bounds.width <= layout.width;
  };
  if (fits(text)) return text;
  size_t low = 0, high = text.size();  // text[0, low) + ellipsis fits; text[0, high) + ellipsis does not
  while (high - low > 1) {
    const size_t middle = (low + high) / 2;
    (fits(text.substr(0, middle) + L"\u2026") ? low : high) = middle;
  }
  if (low > 0 && text[low - 1] >= 0xD800 && text[low - 1] < 0xDC00) --low;  // not half a surrogate pair
  return text.substr(0, low) + L"\u2026";
}

}  // namespace

void Graphics::draw_string(std::string_view gbk, const Font& font, const RectF& layout, const StringFormat& format,
                           const Brush& brush) {
  if (is_null() || gbk.empty()) return;
  std::wstring text = to_wide(gbk);
  draw_string(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()), font, layout, format,
              brush);
}

void Graphics::draw_string(std::u16string_view text, const Font& font, const RectF& layout, const StringFormat& format,
                           const Brush& brush) {
  if (is_null() || font.is_null() || !brush.impl().brush || !usable_layout(layout)) return;
  std::wstring wide = to_wide(text);
  if (!usable_text(wide)) return;
  wide = ellipsised(impl_->graphics, wide, font, layout, format);
  FormatHolder f(format);
  Gdiplus::RectF area = to_gp(whole_line_layout(impl_->graphics, wide, font, layout, format));
  const bool clip = area.Width > layout.width && !(format.flags & format_no_clip);
  Gdiplus::GpRegion* saved = nullptr;
  if (clip && gp::GdipCreateRegion(&saved) == Gdiplus::Ok) {
    gp::GdipGetClip(impl_->graphics, saved);
    gp::GdipSetClipRect(impl_->graphics, layout.x, layout.y, layout.width,
                        layout.height > 0 ? layout.height : kHugeSide, Gdiplus::CombineModeIntersect);
  }
  gp::GdipDrawString(impl_->graphics, wide.c_str(), INT(wide.size()), font.impl()->font, &area, f.format,
                     brush.impl().brush);
  if (saved) {
    gp::GdipSetClipRegion(impl_->graphics, saved, Gdiplus::CombineModeReplace);
    gp::GdipDeleteRegion(saved);
  }
}

TextMeasure Graphics::measure_string(std::string_view gbk, const Font& font, const RectF& layout,
                                     const StringFormat& format) const {
  ReferenceGraphics ref = reference_graphics();
  return measure(is_null() ? ref.graphics : impl_->graphics, to_wide(gbk), font, layout, format);
}

TextMeasure Graphics::measure_string(std::u16string_view text, const Font& font, const RectF& layout,
                                     const StringFormat& format) const {
  ReferenceGraphics ref = reference_graphics();
  return measure(is_null() ? ref.graphics : impl_->graphics, to_wide(text), font, layout, format);
}

std::vector<RectF> Graphics::measure_ranges(std::string_view gbk, const Font& font, const RectF& layout,
                                            const StringFormat& format,
                                            const std::vector<CharacterRange>& ranges) const {
  ReferenceGraphics ref = reference_graphics();
  return ranges_of(is_null() ? ref.graphics : impl_->graphics, to_wide(gbk), font, layout, format, ranges);
}

std::vector<RectF> Graphics::measure_ranges(std::u16string_view text, const Font& font, const RectF& layout,
                                            const StringFormat& format,
                                            const std::vector<CharacterRange>& ranges) const {
  ReferenceGraphics ref = reference_graphics();
  return ranges_of(is_null() ? ref.graphics : impl_->graphics, to_wide(text), font, layout, format, ranges);
}

}  // namespace platform::gfx
