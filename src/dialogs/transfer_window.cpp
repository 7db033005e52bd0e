// The transfer window: its form and the confirm button.
#include "dialogs/transfer_window.h"

#include "community/program_control.h"
#include "community/server_failure.h"

namespace dialogs {

namespace forms = platform::forms;
namespace controls = transfer_controls;

namespace {

// The message of an outcome that ends a transfer other than with success; empty for none.
std::string refusal_message(community::TransferOutcome outcome, unsigned error) {
  switch (outcome) {
    case community::TransferOutcome::amount_below_one: return "转账金额必须大于0";
    case community::TransferOutcome::insufficient_balance: return "你的账户余额不足";
    case community::TransferOutcome::to_self: return "不能给自己转账";
    case community::TransferOutcome::no_such_recipient: return "该收款账户不存在，转账失败";
    case community::TransferOutcome::failed: return "转账失败";
    case community::TransferOutcome::server_failure: return community::server_failure_text(error);
    case community::TransferOutcome::unconfirmed: return "网络中断，转账结果未能确认，请稍后查看余额，确认前不要重复转账";
    case community::TransferOutcome::silent_failure:
    case community::TransferOutcome::done: return {};
  }
  return {};
}

}  // namespace

TransferWindow::TransferWindow(MemberContext context)
    : FormWindow(layout()), context_(std::move(context)) {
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
  for (int i : {0, 2, 5}) form.controls[i].font = label_font;
  return form;
}

void TransferWindow::on_confirm_click() {
  if (!context_.session) return;
  const community::TransferOutcome outcome =
      community::transfer_coins(context_.main_connection, context_.session->current_account,
                     form_->text(controls::recipient), form_->text(controls::amount));
  if (outcome != community::TransferOutcome::done) {
    const std::string message = refusal_message(outcome, community::db_last_error(context_.main_connection));
    if (!message.empty()) community::tell_user(message);
    return;
  }
  if (context_.show_member_panel) context_.show_member_panel();
  community::tell_user("转账成功\r\n温馨提示：Quenbo币以后将支持商城物品购买啦！敬请期待");
}

}  // namespace dialogs
