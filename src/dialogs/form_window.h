// What every dialog window shares: the form built from its fixed layout, owned here, and how it
// is shown. The form is shared so that work a window starts (a download) may keep it alive.
#pragma once

#include "platform/forms.h"

#include <memory>
#include <string>
#include <string_view>

namespace dialogs {

// One control of a window's fixed layout.
inline platform::forms::ControlLayout control(std::string_view name, platform::forms::ControlKind kind, int x, int y,
                                              int width, int height, std::string_view text = {}) {
  return {.name = std::string(name),
          .kind = kind,
          .x = x,
          .y = y,
          .width = width,
          .height = height,
          .text = std::string(text)};
}

class FormWindow {
 public:
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  bool load(bool visible = true) { return form_->load(visible); }
  bool run_modal() { return form_->run_modal(); }
  platform::forms::Form& form() { return *form_; }

 protected:
  explicit FormWindow(platform::forms::FormLayout layout)
      : form_(std::make_shared<platform::forms::Form>(std::move(layout))) {}
  ~FormWindow() = default;

  std::shared_ptr<platform::forms::Form> form_;
};

}  // namespace dialogs
