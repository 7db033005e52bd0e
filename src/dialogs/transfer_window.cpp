// The transfer window: its form and the confirm button.
#include "dialogs/transfer_window.h"

#include "dialogs/user_message.h"

namespace dialogs {

namespace forms = platform::forms;
namespace controls = transfer_controls;

// The click handler captures this, so each confirm click runs on_confirm_click against this
// window's own context_.
TransferWindow::TransferWindow(MemberContext context) : FormWindow(layout()), context_(std::move(context)) {
  form_->on_click(controls::confirm, [this] { on_confirm_click(); });
}

TransferWindow::~TransferWindow() = default;

forms::FormLayout TransferWindow::layout() {
  using Kind = forms::ControlKind;
  const forms::FontSpec label_font{.family = "微软雅黑", .height = -12};
  forms::FormLayout form{.x = 50, .y = 50, .width = 320, .height = 153};
  form.controls = {
      control("label1", Kind::label, 8, 10, 64, 16, "对方账户："),
      control(controls::recipient, Kind::edit, 80, 8, 88, 24),
      control("label2", Kind::label, 8, 44, 64, 16, "转账金额："),
      control(controls::amount, Kind::edit, 80, 42, 88, 24),
      control(controls::confirm, Kind::push_button, 184, 26, 96, 24, "确定"),
      control("label3", Kind::label, 8, 98, 288, 16, "转账实时到帐！每笔转账收取2Quenbo币"),
  };
  // Indexes 0, 2 and 5 are the three labels in the list above; reordering the controls means
  // updating them, or the font lands on an edit or the button.
  for (int i : {0, 2, 5}) form.controls[i].font = label_font;
  return form;
}

void TransferWindow::on_confirm_click() {
  // Without a session or a community service the click does nothing, and the user is told nothing.
  if (!context_.session || !context_.community) return;
  const community::TransferResult result = context_.community->transfer(
      context_.session->current_account, form_->text(controls::recipient), form_->text(controls::amount));
  // Only a completed transfer refreshes the member panel; the message below is shown for any
  // outcome, so a refusal still reaches the user.
  if (result.outcome == community::TransferOutcome::done && context_.show_member_panel) context_.show_member_panel();
  if (!result.message.empty()) tell_user(result.message);
}

}  // namespace dialogs
