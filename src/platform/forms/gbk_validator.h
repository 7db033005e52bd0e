// Keeps a one-line edit to characters the program's encoding can hold: a change that would
// bring in a character without a GBK form (an emoji, say) is refused whole, the box keeps its
// text, and the user is told why (refused_input.h).
#pragma once

#include <QValidator>

namespace platform::forms::detail {

class GbkValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override;
};

}  // namespace platform::forms::detail
