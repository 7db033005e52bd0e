// main() of the tests that need the window system: the application object comes first.
#include "case_watchdog.h"
#include "platform/application.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  // Tests run headless unless the caller asks for a real display platform; test discovery
  // runs this main too, outside the tests' own environment. (The Windows build runs on the
  // display Wine is given.)
#ifndef _WIN32
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
#endif
  testing::InitGoogleTest(&argc, argv);
  test_support::install_case_watchdog();
  platform::application::init(argc, argv);
  platform::application::set_thread_checks_fatal(true);
  int result = RUN_ALL_TESTS();
  platform::application::shutdown();
  return result;
}
