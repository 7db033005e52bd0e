#include "gdiplus_win32.h"

#include <cwctype>
#include <initializer_list>

namespace platform::gfx {
namespace {

// Families a desktop may lack, with stand-ins in order of preference.
struct Alias {
  const wchar_t* requested;  // lower case
  std::initializer_list<const wchar_t*> stand_ins;
};
// A system without the desktop's own fonts (Wine) has these from its font configuration.
constexpr const wchar_t* kSans = L"DejaVu Sans";
constexpr const wchar_t* kCjk = L"WenQuanYi Micro Hei";
const Alias kAliases[] = {
    {L"\u5fae\u8f6f\u96c5\u9ed1", {L"Microsoft YaHei", L"SimSun", L"\u5b8b\u4f53"}},  // 微软雅黑
    {L"microsoft yahei", {L"\u5fae\u8f6f\u96c5\u9ed1", L"SimSun", L"\u5b8b\u4f53"}},
    {L"\u5b8b\u4f53", {L"SimSun", L"Microsoft YaHei"}},  // 宋体
    {L"simsun", {L"\u5b8b\u4f53", L"Microsoft YaHei"}},
    {L"tahoma", {L"Microsoft Sans Serif", L"Arial", kSans, kCjk}},
    {L"arial", {L"Tahoma", L"Microsoft Sans Serif", kSans, kCjk}},
    {L"sans", {L"Tahoma", L"Arial", kSans, kCjk}},
    {L"sans-serif", {L"Tahoma", L"Arial", kSans, kCjk}},
    {L"sans serif", {L"Tahoma", L"Arial", kSans, kCjk}},
    {L"serif", {L"Times New Roman", L"DejaVu Serif", kCjk}},
    {L"monospace", {L"Courier New", L"DejaVu Sans Mono", kCjk}},
};

std::wstring lower(std::wstring s) {
  // Each wide character is lowered on its own, to match the lower-case table keys.
  for (wchar_t& c : s) c = wchar_t(std::towlower(wint_t(c)));
  return s;
}

Gdiplus::GpFontFamily* family_named(const std::wstring& name) {
  Gdiplus::GpFontFamily* family = nullptr;
  // A name must fit LF_FACESIZE together with its terminator, so longer names are refused; an
  // empty name, or GDI+ not running, also gives null.
  if (name.empty() || name.size() >= LF_FACESIZE || !gdiplus_ready()) return nullptr;
  gp::GdipCreateFontFamilyFromName(name.c_str(), nullptr, &family);
  return family;
}

// The family for a requested name, its own or a stand-in's; null when none is installed.
Gdiplus::GpFontFamily* find_family(std::string_view family_gbk, std::wstring* found_name = nullptr) {
  std::wstring name = to_wide(family_gbk);
  while (!name.empty() && name.back() == L' ') name.pop_back();
  while (!name.empty() && name.front() == L' ') name.erase(name.begin());
  // The name as written is tried first; only when that fails is it lowered for the table lookup.
  if (Gdiplus::GpFontFamily* family = family_named(name)) {
    if (found_name) *found_name = name;
    return family;
  }
  const std::wstring key = lower(name);
  for (const Alias& alias : kAliases) {
    if (key != alias.requested) continue;
    for (const wchar_t* stand_in : alias.stand_ins)
      if (Gdiplus::GpFontFamily* family = family_named(stand_in)) {
        if (found_name) *found_name = stand_in;
        return family;
      }
  }
  return nullptr;
}

// The face the system really uses for a name (font substitutes followed), in UTF-8.
std::string face_behind(const std::wstring& name) {
  LOGFONTW description{};
  description.lfHeight = -12;
  description.lfCharSet = DEFAULT_CHARSET;
  // At most LF_FACESIZE - 1 characters are copied, so the zeroed array keeps its terminator.
  name.copy(description.lfFaceName, LF_FACESIZE - 1);
  HFONT font = CreateFontIndirectW(&description);
  HDC dc = CreateCompatibleDC(nullptr);
  wchar_t face[LF_FACESIZE] = {};
  // If either the font or the device context cannot be made, the face stays empty and the result
  // is an empty string.
  if (font && dc) {
    HGDIOBJ old = SelectObject(dc, font);
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, old);
  }
  if (dc) DeleteDC(dc);
  if (font) DeleteObject(font);
  // Four bytes per wide character is enough for any UTF-8 form of the face name.
  char utf8[LF_FACESIZE * 4] = {};
  WideCharToMultiByte(CP_UTF8, 0, face, -1, utf8, int(sizeof utf8), nullptr, nullptr);
  return utf8;
}

constexpr float kMaxFontPixels = 4096;

}  // namespace

bool font_family_exists(std::string_view family_gbk) {
  Gdiplus::GpFontFamily* family = find_family(family_gbk);
  if (family) gp::GdipDeleteFontFamily(family);
  return family != nullptr;
}

std::string resolve_font_family(std::string_view family_gbk) {
  std::wstring name;
  Gdiplus::GpFontFamily* family = find_family(family_gbk, &name);
  if (!family) return {};
  gp::GdipDeleteFontFamily(family);
  return face_behind(name);
}

Font::Impl::~Impl() {
  if (font) gp::GdipDeleteFont(font);
  if (family) gp::GdipDeleteFontFamily(family);
}

Font::Font() = default;

Font Font::create(std::string_view family_gbk, float size_pixels, int style) {
  Font result;
  if (!std::isfinite(size_pixels) || size_pixels <= 0 || size_pixels > kMaxFontPixels) return result;
  auto impl = std::make_shared<Impl>();
  impl->family = find_family(family_gbk);
  // Without a family the Impl is dropped and the Font stays null.
  if (!impl->family) return result;
  impl->family_gbk = std::string(family_gbk);
  impl->size = size_pixels;
  impl->style = style & (font_bold | font_italic | font_underline | font_strikeout);
  // The masked style bits go straight to GDI+ as its style. On failure the dropped Impl's
  // destructor deletes the family it already holds.
  if (gp::GdipCreateFont(impl->family, size_pixels, impl->style, Gdiplus::UnitPixel, &impl->font) != Gdiplus::Ok)
    return result;
  // The line spacing as measuring reports it (whole pixels on some systems).
  gp::GdipGetFontHeightGivenDPI(impl->font, 96.0f, &impl->line_height);
  // The reference graphics stays locked while `ref` lives, which is to the end of create.
  ReferenceGraphics ref = reference_graphics();
  Gdiplus::RectF unbounded, box;
  // The measured height replaces the 96-DPI font height only when measuring succeeds and gives a
  // positive height.
  if (ref.graphics &&
      gp::GdipMeasureString(ref.graphics, L"A", 1, impl->font, &unbounded, nullptr, &box, nullptr, nullptr) ==
          Gdiplus::Ok &&
      box.Height > 0)
    impl->line_height = box.Height;
  result.impl_ = std::move(impl);
  return result;
}

std::string Font::family() const { return impl_ ? impl_->family_gbk : std::string(); }
float Font::size() const { return impl_ ? impl_->size : 0.0f; }
int Font::style() const { return impl_ ? impl_->style : 0; }
float Font::height() const { return impl_ ? impl_->line_height : 0.0f; }

}  // namespace platform::gfx
