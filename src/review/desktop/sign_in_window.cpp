// The reviewers' sign-in window.
#include "review/desktop/sign_in_window.h"

#include "community/database_address.h"
#include "community/datastore.h"
#include "dialogs/user_message.h"
#include "platform/console.h"

#include <algorithm>

namespace review {

namespace forms = platform::forms;
namespace controls = sign_in_controls;
using dialogs::control;

namespace {

// The server the field starts with: QUENBO_REVIEW_SERVER (and QUENBO_REVIEW_PORT) as the
// command line reads them, else the deployment's database.
std::string initial_server() {
  // The server is taken from the environment only when its value is marked exact; a port variable
  // without a server variable is ignored.
  const auto server = platform::console::environment("QUENBO_REVIEW_SERVER");
  const auto port = platform::console::environment("QUENBO_REVIEW_PORT");
  if (server && server->exact) return server->gbk + (port && port->exact ? ":" + port->gbk : "");
  const community::DatabaseAddress deployment = community::deployment_database();
  // With no deployment host either, the field starts empty.
  if (deployment.host.empty()) return {};
  // A deployment port of 0 is left out, so only the host is shown.
  return deployment.port == 0 ? deployment.host : deployment.host + ":" + community::int_to_text(deployment.port);
}

std::string initial_account() {
  const auto account = platform::console::environment("QUENBO_REVIEW_ACCOUNT");
  return account && account->exact ? account->gbk : std::string();
}

}  // namespace

bool parse_server(std::string_view text, community::ReviewerLogin& login, std::string& problem) {
  // The port and database start as the deployment's, so a text with no port keeps the deployment
  // port.
  const community::DatabaseAddress deployment = community::deployment_database();
  login.port = deployment.port;
  login.database = deployment.database;
  std::string hosts;
  bool port_seen = false;
  std::size_t start = 0;
  // The test uses <= so the piece after the last comma is also parsed. As a result, empty text or
  // a trailing comma yields an empty host and fails below.
  while (start <= text.size()) {
    // find returns npos when no comma remains, and min turns that into the end of the text.
    const std::size_t end = std::min(text.find(',', start), text.size());
    std::string_view host = text.substr(start, end - start);
    // The last colon in a piece separates its port.
    if (const std::size_t colon = host.rfind(':'); colon != std::string_view::npos) {
      const std::string_view port = host.substr(colon + 1);
      // The value is parsed before the checks below, which reject the port if it is empty,
      // contains a non-digit, or is outside 1 to 65535.
      const std::int64_t value = community::text_to_int(std::string(port));
      if (port.empty() || port.find_first_not_of("0123456789") != std::string_view::npos || value < 1 ||
          value > 65535) {
        problem = "端口应为 1 到 65535 之间的整数：" + std::string(port);
        return false;
      }
      // Only the first port counts. Example: "db1:3307,db2:3308" gives server "db1,db2" and port
      // 3307.
      if (!port_seen) login.port = static_cast<unsigned>(value);
      port_seen = true;
      host = host.substr(0, colon);
    }
    if (host.empty()) {
      problem = "请填写服务器地址";
      return false;
    }
    // Hosts are joined again with commas and without their ports.
    hosts.append(hosts.empty() ? "" : ",").append(host);
    start = end + 1;
  }
  login.server = hosts;
  return true;
}

SignInWindow::SignInWindow(Opener open, SignedIn signed_in)
    : FormWindow(layout()), open_(std::move(open)), signed_in_(std::move(signed_in)) {
  form_->on_create([this] {
    form_->set_text(controls::server, initial_server());
    form_->set_text(controls::account, initial_account());
  });
  form_->on_click(controls::sign_in, [this] { on_sign_in(); });
  form_->on_destroy([this] {
    // Closing the window before any successful sign-in ends the program; the destroy that follows
    // a sign-in does not.
    if (!signed_in_once_) platform::window::post_quit(0);
  });
}

SignInWindow::~SignInWindow() = default;

forms::FormLayout SignInWindow::layout() {
  using Kind = forms::ControlKind;
  forms::FormLayout form{.x = 80, .y = 80, .width = 320, .height = 180, .caption = "Quenbo资源审核 - 登录"};
  form.font = {.family = "微软雅黑", .height = -12};
  form.controls = {
      control("server_label", Kind::label, 20, 22, 60, 18, "服务器："),
      control(controls::server, Kind::edit, 84, 18, 200, 24),
      control("account_label", Kind::label, 20, 54, 60, 18, "审核账号："),
      control(controls::account, Kind::edit, 84, 50, 200, 24),
      control("password_label", Kind::label, 20, 86, 60, 18, "密码："),
      control(controls::password, Kind::password_edit, 84, 82, 200, 24),
      control(controls::sign_in, Kind::push_button, 112, 118, 96, 28, "登录"),
  };
  return form;
}

void SignInWindow::on_sign_in() {
  community::ReviewerLogin login;
  std::string problem;
  if (!parse_server(form_->text(controls::server), login, problem)) {
    dialogs::tell_user(problem);
    return;
  }
  login.account = form_->text(controls::account);
  login.password = form_->text(controls::password);
  // Both fields must be filled; this is checked only after the server text has parsed.
  if (login.account.empty() || login.password.empty()) {
    dialogs::tell_user("请填写审核账号和密码");
    return;
  }
  community::ReviewOpening opening = open_(login);
  form_->set_text(controls::password, "");  // typed again after a failure, kept nowhere
  if (!opening.review) {
    dialogs::tell_user(opening.message);
    return;
  }
  // The flag is set before destroy so that the destroy handler does not quit the program.
  signed_in_once_ = true;
  form_->destroy();
  // Called after the window is gone, handing over ownership of the open review.
  signed_in_(std::move(opening.review), login.account);
}

}  // namespace review
