#include "gbk_validator.h"

#include "platform/text.h"

namespace platform::forms::detail {

namespace {

bool has_gbk_form(const QString& text) {
  const std::u16string utf16(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
  return text::gbk_to_utf16(text::utf16_to_gbk(utf16)) == utf16;
}

}  // namespace

// Drops what has no GBK form and keeps the rest; the cursor moves back by what was dropped
// before it.
QValidator::State GbkValidator::validate(QString& input, int& position) const {
  if (has_gbk_form(input)) return Acceptable;  // the usual case, in one conversion
  QString kept;
  kept.reserve(input.size());
  int cursor = position;
  for (int i = 0; i < input.size();) {
    const int length = input.at(i).isHighSurrogate() && i + 1 < input.size() ? 2 : 1;
    const QString character = input.mid(i, length);
    if (has_gbk_form(character)) {
      kept += character;
    } else if (i < position) {
      cursor -= length;
    }
    i += length;
  }
  input = kept;
  position = cursor;
  return Acceptable;
}

}  // namespace platform::forms::detail
