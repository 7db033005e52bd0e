// The process's application object: the window system, drawing and dialogs all need it, and
// all of them run on the thread that created it (the user-interface thread).
#pragma once

#include <functional>

namespace platform::application {

// Creates the application object once; later calls do nothing. Call it first on the main
// thread. Without a display, set QT_QPA_PLATFORM=offscreen (tests do).
void init(int& argc, char** argv);

// Destroys the application object; call it before main() returns. Leaving it to the static
// destructors would tear it down after parts of the toolkit it still uses are gone.
void shutdown();

// True on the thread that called init().
bool on_ui_thread();

// The thread contract of code that must run on the user-interface thread: a call from another
// thread is a programming error. expect_ui_thread reports it on standard error; where checks
// are fatal it aborts the process. Checks are fatal in builds with assertions and wherever
// set_thread_checks_fatal(true) was called (the tests do it at start).
void expect_ui_thread(const char* operation);
void set_thread_checks_fatal(bool fatal);

// The contract of a program whose user-interface thread never waits for the network or a
// server: once forbid_blocking_on_ui_thread(true) was called, expect_off_ui_thread reports a
// blocking call (a request, a statement) made on that thread, the way expect_ui_thread reports
// its breaches. The blocking calls of the platform and the data store check it.
void forbid_blocking_on_ui_thread(bool forbid);
void expect_off_ui_thread(const char* operation);

// Runs the routine on the user-interface thread and waits for it (directly when called on it).
// False without an application object.
bool run_on_ui_thread(const std::function<void()>& routine);

}  // namespace platform::application
