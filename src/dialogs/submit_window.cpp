// The submission window: its form, the form check and the proposal's statements.
#include "dialogs/submit_window.h"

#include "community/statements.h"

namespace dialogs {

namespace forms = platform::forms;
namespace sql = community::sql;
namespace controls = submit_controls;

namespace {

constexpr std::string_view message_title = "信息：";

}  // namespace

bool submission_filled_in(std::string_view title, std::string_view description) {
  return title.size() >= 2 || description.size() >= 6;
}

std::string_view submission_failure_text(unsigned error) {
  constexpr unsigned data_too_long = 1406;
  constexpr unsigned incorrect_string_value = 1366;
  if (error == data_too_long) return "投稿失败：标题、说明或地址太长，请缩短后重试";
  if (error == incorrect_string_value) return "投稿失败：内容中有无法保存的字符，请修改后重试";
  return "投稿失败，原因可能是：服务器地址错误，或网络问题";
}

SubmitWindow::SubmitWindow(MemberContext context)
    : FormWindow(layout()), context_(std::move(context)) {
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
  form.controls[6].items = {"编程源码", "软件辅助", "活动线报", "精品资源"};
  for (int i : {0, 2, 4, 8}) form.controls[i].font = label_font;
  return form;
}

void SubmitWindow::on_confirm_click() {
  if (!context_.session) return;
  const std::string title = form_->text(controls::title);
  const std::string description = form_->text(controls::description);
  if (!submission_filled_in(title, description)) {
    forms::message_box("请认真填写要发布的资源", message_title, forms::MessageIcon::information);
    return;
  }
  community::Connection* connection = context_.main_connection;
  const std::string& account = context_.session->current_account;
  const std::string address = form_->text(controls::address);
  const std::string category = form_->text(controls::category);
  // The proposal and the member's two notes about it are kept together or not at all.
  const community::TransactionResult result = community::db_transaction(connection, [&] {
    const bool stored =
        sql::db_insert(connection, sql::submission_insert(connection, account, title, description, address, category)) &&
        sql::db_update(connection, sql::under_review_update(connection, account)) &&
        sql::db_update(connection, sql::submission_receipt_update(connection, account));
    return stored ? community::TransactionEnd::commit : community::TransactionEnd::roll_back;
  });
  if (result == community::TransactionResult::unconfirmed) {
    forms::message_box("网络中断，投稿结果未能确认，请稍后在个人中心查看，确认前不要重复投稿", message_title);
    return;
  }
  if (result != community::TransactionResult::committed) {
    forms::message_box(submission_failure_text(community::db_last_error(connection)), message_title);
    return;
  }
  if (context_.show_member_panel) context_.show_member_panel();
  forms::message_box("投稿成功，进入官方审核\r\n审核时间为12小时内！", message_title, forms::MessageIcon::information);
  form_->destroy();
}

}  // namespace dialogs
