// Shows the dialogs one after another (the three member dialogs filled in as a member would,
// the update window and a system message box) and saves a picture of the screen for each (run
// under an X server, with or without a window manager: member_dialogs_screens OUTPUT_DIR).
#include "community/program_control.h"
#include "dialogs/login_window.h"
#include "dialogs/submit_window.h"
#include "dialogs/transfer_window.h"
#include "dialogs/update_window.h"
#include "platform/application.h"
#include "platform/forms.h"
#include "platform/services.h"
#include "platform/window.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

void run_or_exit(const std::string& command) {
  if (std::system(command.c_str()) != 0) std::exit(1);
}

// Lets the window system paint for a moment, then saves the screen's top left corner.
void save_screen(const std::string& file, const std::string& size = "460x340") {
  for (int i = 0; i < 100; ++i) {
    platform::window::pump();
    ::usleep(10000);
  }
  run_or_exit("import -window root -crop " + size + "+0+0 +repage '" + file + "'");
}

// A message box runs its own loop: a timer inside it saves the screen, then presses Enter.
void show_message_box(const std::string& file) {
  platform::window::set_timer(0, 0, 1000, [file](platform::window::handle, unsigned, std::uintptr_t id, std::uint32_t) {
    platform::window::kill_timer(0, id);
    run_or_exit("import -window root '" + file + "'");
    run_or_exit("xdotool key Return");
  });
  platform::forms::message_box("注册失败，该账号已被注册", "提示：");
}

template <typename Window>
void show(Window& window, const std::string& file, void (*fill)(platform::forms::Form&)) {
  window.load();
  fill(window.form());
  save_screen(file);
  window.form().destroy();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string dir = argv[1];
  platform::application::init(argc, argv);
  community::AccountSession session{.current_account = "alice1", .logged_in = 1};
  const dialogs::MemberContext context{.session = &session, .program_version = "1.7"};

  dialogs::LoginWindow login(context);
  show(login, dir + "/login_window.png", [](platform::forms::Form& form) {
    form.set_text(dialogs::login_controls::account, "张三丰");
    form.set_text(dialogs::login_controls::password, "secret1");
  });
  dialogs::TransferWindow transfer(context);
  show(transfer, dir + "/transfer_window.png", [](platform::forms::Form& form) {
    form.set_text(dialogs::transfer_controls::recipient, "bob001");
    form.set_text(dialogs::transfer_controls::amount, "5");
  });
  dialogs::SubmitWindow submit(context);
  show(submit, dir + "/submit_window.png", [](platform::forms::Form& form) {
    form.set_text(dialogs::submit_controls::title, "好用的截图工具");
    form.set_text(dialogs::submit_controls::description, "支持滚动截图和标注");
    form.set_text(dialogs::submit_controls::address, "http://example.com/shot.zip");
    form.select(dialogs::submit_controls::category, 1);
  });
  community::testing::set_end_routine([](int) {});  // closing the update window ends no program here
  dialogs::UpdateWindow update(
      {"1.7", "1.8", "http://127.0.0.1:1/Quenbo资源社区1.8.exe", "1. 更快的列表\r\n2. 修复若干问题", ""});
  show(update, dir + "/update_window.png", [](platform::forms::Form&) {});
  show_message_box(dir + "/message_box.png");
  platform::application::shutdown();
  return 0;
}
