// The transfer window: the logged-in member sends coins to another member. The window stays
// open after a transfer, so a second click makes a second one.
#pragma once

#include "dialogs/form_window.h"
#include "dialogs/member_context.h"
#include "platform/forms.h"

#include <memory>
#include <string>
#include <string_view>

namespace dialogs {

// Control names of the window's form.
namespace transfer_controls {
inline constexpr std::string_view recipient = "edit1";
inline constexpr std::string_view amount = "edit2";
inline constexpr std::string_view confirm = "button1";
}  // namespace transfer_controls

class TransferWindow : public FormWindow {
 public:
  explicit TransferWindow(MemberContext context);
  ~TransferWindow();

  static platform::forms::FormLayout layout();

 private:
  void on_confirm_click();

  MemberContext context_;
};

}  // namespace dialogs
