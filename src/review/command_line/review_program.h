// The command-line face of the review: reads the command, signs the reviewer in, runs the
// command once and shows its answer. Exit status: 0 success, 1 refused or not found (an earlier
// decision included), 2 a wrong command line, 3 no sign-in or a server failure, 4 a decision
// whose result could not be confirmed (it is never sent again).
#pragma once

#include "platform/console.h"

#include <vector>

namespace review {

enum class ExitStatus { success = 0, refused = 1, usage = 2, failure = 3, unconfirmed = 4 };

// The exit status (an ExitStatus).
int run_review_program(const std::vector<platform::console::Text>& arguments);

}  // namespace review
