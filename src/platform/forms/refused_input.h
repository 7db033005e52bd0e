// Text typed or pasted into an edit box must fit the program's encoding: a character without a
// GBK form (an emoji, Hangul) would be lost once the text is read as GBK. Both backends refuse
// such a change whole, so the box keeps its text, and tell the user why with the system message
// box titled like the form: once the input at hand is handled, and once for a burst of refused
// characters (a held key, the two halves of an emoji).
#pragma once

#include <string>
#include <string_view>

namespace platform::forms::detail {

// True when every character of the UTF-16 text has a GBK form.
bool has_gbk_form(std::u16string_view text);

// What the user is told (GBK).
std::string refused_input_text();

// Shows the message box. UI thread.
void tell_input_refused(std::string_view gbk_form_caption);

}  // namespace platform::forms::detail
