// The submission window: the logged-in member proposes a resource (title, description,
// address, category) for review. A successful submission closes the window.
#pragma once

#include "dialogs/member_context.h"
#include "dialogs/form_window.h"
#include "platform/forms.h"

#include <memory>
#include <string>
#include <string_view>

namespace dialogs {

// Control names of the window's form.
namespace submit_controls {
inline constexpr std::string_view title = "edit1";
inline constexpr std::string_view description = "edit2";
inline constexpr std::string_view address = "edit3";
inline constexpr std::string_view category = "combo1";
inline constexpr std::string_view confirm = "button1";
}  // namespace submit_controls

// A proposal is worth sending when its title has 2 GBK bytes or its description 6.
bool submission_filled_in(std::string_view title, std::string_view description);

// What the member is told when the server refused the proposal: a text too long for its
// column or one it cannot store are the member's to mend; anything else is the connection's.
std::string_view submission_failure_text(unsigned error);

class SubmitWindow : public FormWindow {
 public:
  explicit SubmitWindow(MemberContext context);
  ~SubmitWindow();

  static platform::forms::FormLayout layout();

 private:
  void on_confirm_click();

  MemberContext context_;
};

}  // namespace dialogs
