// The program as scripts/demo runs it, but against the community database on the port given as
// the only argument, so that scripts/figures can measure the main window at rest on a database
// of its own: `at_rest_demo PORT`. Once a second it prints "<milliseconds> <presentations>" (of
// the main window, since start) to standard output, so that the CPU time can be set against the
// ticker steps it paid for.
#include "client/main_content.h"
#include "client/main_window.h"
#include "dui/controls/caption_button.h"
#include "dui/controls/popup_menu.h"
#include "dui/core/framework.h"
#include "platform/application.h"
#include "platform/testing.h"
#include "platform/window.h"

#include <charconv>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  unsigned port = 0;
  if (argc != 2 || std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), port).ec != std::errc{} || port == 0 ||
      port > 65535) {
    std::fprintf(stderr, "usage: at_rest_demo PORT\n");
    return 2;
  }
  platform::application::init(argc, argv);
  int exit_code = 0;
  {
    client::StartupOptions options;
    options.database.port = port;
    options.visit_counter.database.port = port;
    client::MainWindow main_window(options);
    dui::install_caption_parts();
    dui::init_framework(dui::framework_options_with_edit_menu(main_window.objects().edit_menu));
    if (main_window.load()) {
      const platform::window::handle window = main_window.form().handle();
      platform::window::set_timer(window, 0x7E57, 1000, [window](platform::window::handle, unsigned, std::uintptr_t,
                                                                 std::uint32_t) {
        std::printf("%u %d\n", platform::window::tick_count(), platform::testing::present_count(window));
        std::fflush(stdout);
      });
      exit_code = platform::window::run();
    }
  }
  platform::application::shutdown();
  return exit_code;
}
