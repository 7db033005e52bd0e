// main() of the tests without windows.
#include "case_watchdog.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  test_support::install_case_watchdog();
  return RUN_ALL_TESTS();
}
