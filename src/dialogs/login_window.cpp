// The log-in window: its form, the remembered account, log-in and registration.
#include "dialogs/login_window.h"

#include "platform/services.h"

namespace dialogs {

namespace forms = platform::forms;
namespace services = platform::services;
namespace controls = login_controls;

namespace {

constexpr std::string_view config_section = "Config";
constexpr std::string_view account_key = "account";
constexpr std::string_view password_key = "password";
// This size is handed to each profile read of a remembered value.
constexpr std::size_t profile_buffer_size = 10240;

constexpr std::string_view login_title = "信息：";
constexpr std::string_view register_title = "提示：";

// Reads one key of the Config section of config.conf and falls back to an empty string.
std::string remembered(std::string_view key) {
  return services::read_profile_string(config_section, key, "", remembered_account_file(), profile_buffer_size);
}

// Account first, then password. The file holds a password, so only its owner may read it.
void remember(const std::string& account, const std::string& password) {
  const std::string file = remembered_account_file();
  services::write_profile_string(config_section, account_key, account, file, services::FileAccess::owner_only);
  services::write_profile_string(config_section, password_key, password, file, services::FileAccess::owner_only);
}

}  // namespace

std::string remembered_account_file() { return services::program_directory() + "/config.conf"; }

// The handlers capture this, so the form's events reach this window object.
LoginWindow::LoginWindow(MemberContext context) : FormWindow(layout()), context_(std::move(context)) {
  form_->on_create([this] { on_create(); });
  form_->on_click(controls::submit, [this] { on_submit_click(); });
  form_->on_click(controls::register_link, [this] { on_link_click(); });
}

LoginWindow::~LoginWindow() = default;

forms::FormLayout LoginWindow::layout() {
  using Kind = forms::ControlKind;
  const forms::FontSpec label_font{.family = "微软雅黑", .height = -12};
  forms::FormLayout form{.x = 50, .y = 50, .width = 231, .height = 164};
  form.controls = {
      control("label1", Kind::label, 23, 24, 40, 20, "账号："),
      control("label2", Kind::label, 23, 56, 40, 20, "密码："),
      control(controls::account, Kind::edit, 71, 24, 96, 21),
      control(controls::password, Kind::password_edit, 71, 56, 96, 21),
      control(controls::submit, Kind::push_button, 72, 88, 96, 24, login_caption),
      control(controls::register_link, Kind::link_button, 8, 112, 48, 16, "注册"),
  };
  // Indices 0, 1 and 4 are the two labels and the submit button; adding a control ahead of them
  // shifts which controls get the font.
  for (int i : {0, 1, 4}) form.controls[i].font = label_font;
  return form;
}

void LoginWindow::on_create() {
  // When the form is created, the edits are filled with the remembered account and password.
  form_->set_text(controls::account, remembered(account_key));
  form_->set_text(controls::password, remembered(password_key));
}

// The link switches between the two modes: "注册" leads to registration, "登录" back to log-in.
void LoginWindow::on_link_click() {
  // The mode is read back from the button caption, so it is kept only in the form; two clicks
  // return to log-in.
  show_mode(form_->text(controls::submit) == register_caption ? login_caption : register_caption);
}

void LoginWindow::show_mode(std::string_view mode) {
  form_->set_text(controls::submit, mode);
  // The link always offers the mode the button is not in.
  form_->set_text(controls::register_link, mode == register_caption ? login_caption : register_caption);
}

void LoginWindow::on_submit_click() {
  // Without a community or a session the click does nothing.
  if (!context_.session || !context_.community) return;
  const std::string mode = form_->text(controls::submit);
  const std::string account = form_->text(controls::account);
  const std::string password = form_->text(controls::password);
  // A caption other than the two modes does nothing.
  if (mode == login_caption) {
    log_in(account, password);
  } else if (mode == register_caption) {
    register_account(account, password);
  }
}

void LoginWindow::log_in(const std::string& account, const std::string& password) {
  const community::LogInResult result = context_.community->log_in(account, password);
  if (result.outcome != community::LogInOutcome::logged_in) {
    // A refused log-in shows the community's message and leaves the window open for another try.
    forms::message_box(result.message, login_title);
    return;
  }
  complete_log_in(account, password);
}

void LoginWindow::complete_log_in(const std::string& account, const std::string& password) {
  // The account is written only after a successful log-in, so a wrong password never replaces the
  // remembered one.
  remember(account, password);
  community::AccountSession& session = *context_.session;
  session.current_account = account;
  if (context_.hide_hint_line) context_.hide_hint_line();
  // logged_in is set after the hint line is hidden and before the member panel is shown.
  session.logged_in = 1;
  if (context_.show_member_panel) context_.show_member_panel();
  // The handler's own members are not touched once the window is gone; the context is copied.
  const MemberContext context = context_;
  // After destroy, only the copied context and the session reference are used.
  form_->destroy();
  if (context.set_main_caption) {
    context.set_main_caption(community::main_window_caption(context.program_version, session.current_account));
  }
}

void LoginWindow::register_account(const std::string& account, const std::string& password) {
  const community::RegistrationResult result = context_.community->register_account(account, password);
  // After a successful registration the window switches to log-in mode, so the same fields can be
  // used to log in; the message is shown in either case.
  if (result.outcome == community::RegistrationOutcome::registered) show_mode(login_caption);
  forms::message_box(result.message, register_title);
}

}  // namespace dialogs
