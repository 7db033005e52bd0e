// The submission window: its form and the confirm button.
#include "dialogs/submit_window.h"

namespace dialogs {

namespace forms = platform::forms;
namespace controls = submit_controls;

namespace {

constexpr std::string_view message_title = "信息：";

}  // namespace

SubmitWindow::SubmitWindow(MemberContext context) : FormWindow(layout()), context_(std::move(context)) {
  // The category list opens with its first item selected, so the category text is not empty.
  form_->on_create([this] { form_->select(controls::category, 0); });
  form_->on_click(controls::confirm, [this] { on_confirm_click(); });
}

SubmitWindow::~SubmitWindow() = default;

forms::FormLayout SubmitWindow::layout() {
  using Kind = forms::ControlKind;
  const forms::FontSpec label_font{.family = "微软雅黑", .height = -12};
  forms::FormLayout form{.x = 50, .y = 50, .width = 380, .height = 170};
  form.controls = {
      control("label1", Kind::label, 16, 16, 40, 24, "标题："),
      control(controls::title, Kind::edit, 64, 16, 184, 24),
      control("label2", Kind::label, 16, 48, 40, 24, "说明："),
      control(controls::description, Kind::edit, 64, 48, 184, 24),
      control("label3", Kind::label, 16, 80, 40, 24, "地址："),
      control(controls::address, Kind::edit, 64, 80, 184, 24),
      control(controls::category, Kind::drop_down_list, 264, 16, 80, 20),
      control(controls::confirm, Kind::push_button, 256, 80, 96, 24, "确定"),
      control("label4", Kind::label, 8, 112, 360, 16, "警告：恶意投稿将永久封杀，软件接入Tallyx分析系统，可记录IP地址"),
  };
  // controls[6] is the drop-down list; the text of its selected item is sent as the category.
  form.controls[6].items = {"编程源码", "软件辅助", "活动线报", "精品资源"};
  // Indices 0, 2, 4 and 8 are the four labels; the edits, the list and the button keep the default
  // font.
  for (int i : {0, 2, 4, 8}) form.controls[i].font = label_font;
  return form;
}

void SubmitWindow::on_confirm_click() {
  // Without a session or a community the click does nothing.
  if (!context_.session || !context_.community) return;
  const std::string title = form_->text(controls::title);
  const std::string description = form_->text(controls::description);
  const std::string address = form_->text(controls::address);
  const std::string category = form_->text(controls::category);
  const community::SubmissionResult result =
      context_.community->submit(context_.session->current_account, {title, description, address, category});
  // not_filled_in shows an information icon, while unconfirmed and failed use the default box; in
  // all three cases the window stays open.
  switch (result.outcome) {
    case community::SubmissionOutcome::not_filled_in:
      forms::message_box(result.message, message_title, forms::MessageIcon::information);
      return;
    case community::SubmissionOutcome::unconfirmed:
    case community::SubmissionOutcome::failed: forms::message_box(result.message, message_title); return;
    case community::SubmissionOutcome::submitted: break;
  }
  // Only a submitted proposal reaches this point: the member panel is shown, then the message, and
  // the window is destroyed last.
  if (context_.show_member_panel) context_.show_member_panel();
  forms::message_box(result.message, message_title, forms::MessageIcon::information);
  form_->destroy();
}

}  // namespace dialogs
