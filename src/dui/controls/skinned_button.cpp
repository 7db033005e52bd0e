// Ex_SkinnedButton: one cell of the sprite per state, at half opacity when disabled.
#include "dui/controls/skinned_button.h"

#include "dui/core/image.h"
#include "quenbo_resources.h"

namespace dui {

Ex_SkinnedButton::~Ex_SkinnedButton() { destroy(); }

int Ex_SkinnedButton::paint_background(PaintContext& context, int state) {
  if (context.graphics == nullptr) return 1;
  static const Image sprite = load_image(resources::msgbox_button_png());
  int cell = 0;
  if (state == text_state::hover) cell = 1;
  if (state == text_state::pressed) cell = 2;
  if (state == text_state::focused) cell = 3;
  draw_image_part(*context.graphics, sprite, context.area, RectF{0, float(cell * height), float(width), float(height)},
                  state == text_state::disabled ? 0.5f : 1.0f);
  return 1;
}

}  // namespace dui
