// Texts as the form widgets and the message box show them.
#pragma once

#include <QString>

#include <string_view>

namespace platform::forms::detail {

// Texts arrive with "\r\n" line breaks; widgets take "\n".
QString display_text(std::string_view gbk);

}  // namespace platform::forms::detail
