// Ex_SkinnedButton: the message box's push button drawn from the compiled-in state sprite.
#pragma once

#include "dui/core/text_control.h"

namespace dui {

// A push button drawn from a state sprite with rounded corners, 70 x 26; it keeps the text
// control's kind (2), so the box treats it like a plain button.
class Ex_SkinnedButton : public Ex_TextControl {
 public:
  static constexpr int width = 70;
  static constexpr int height = 26;
  ~Ex_SkinnedButton() override;

 protected:
  int paint_background(PaintContext& context, int state) override;
};

}  // namespace dui
