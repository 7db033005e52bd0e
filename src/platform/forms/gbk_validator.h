// Keeps a one-line edit to characters the program's encoding can hold: a character without a
// GBK form (an emoji, say) never enters the box, so what the user sees is what is stored.
#pragma once

#include <QValidator>

namespace platform::forms::detail {

class GbkValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override;
};

}  // namespace platform::forms::detail
