// The process entry: the main window with its content, the framework, and the message loop
// until the main window is closed.
#include "client/main_window.h"
#include "dui/controls/caption_button.h"
#include "dui/controls/popup_menu.h"
#include "dui/core/framework.h"
#include "platform/application.h"
#include "platform/window.h"

int main(int argc, char** argv) {
  platform::application::init(argc, argv);
  int exit_code = 0;
  {
    client::MainWindow main_window;
    dui::install_caption_parts();
    dui::init_framework(dui::framework_options_with_edit_menu(main_window.objects().edit_menu));
    if (main_window.load()) exit_code = platform::window::run();
  }
  // The exit routine: the window's content, the program's texts and the community are gone
  // with the main window, before the application object.
  platform::application::shutdown();
  return exit_code;
}
