// quenbo-review: the review of members' submissions on the command line.
#include "platform/console.h"
#include "review/command_line/review_program.h"

int main(int argc, char** argv) { return review::run_review_program(platform::console::arguments(argc, argv)); }
