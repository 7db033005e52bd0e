// The end of the program, through a replaceable routine so that tests can watch an ending
// without the test process dying.
#pragma once

#include <functional>

namespace community {

// Ends the program at once with the exit code (output is flushed first). Any thread. Returns
// only when a test routine has replaced the real ending.
void end_program(int exit_code);

namespace testing {

// A routine that stands in for the ending; an empty routine restores the real one.
void set_end_routine(std::function<void(int exit_code)> routine);

}  // namespace testing

}  // namespace community
