/*
 * Checks typed text for GBK forms and tells the user when input is refused.
 */
#include "refused_input.h"

#include "platform/forms.h"
#include "platform/text.h"

namespace platform::forms::detail {

// True only when converting to GBK and back returns exactly the same text.
bool has_gbk_form(std::u16string_view text) { return text::gbk_to_utf16(text::utf16_to_gbk(text)) == text; }

std::string refused_input_text() { return text::utf8_to_gbk("输入的字符无法保存，请勿使用表情符号、韩文等字符"); }

void tell_input_refused(std::string_view gbk_form_caption) { message_box(refused_input_text(), gbk_form_caption); }

}  // namespace platform::forms::detail
