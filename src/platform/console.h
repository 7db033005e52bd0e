// The console of a command-line program: its arguments and environment as GBK texts, its output
// in the terminal's encoding (UTF-8, or a Windows console's own), and a secret typed without echo.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::console {

// A text from the system converted to GBK; `exact` is false when it held characters GBK lacks
// (each became '?') or was not valid in the system's encoding.
struct Text {
  std::string gbk;
  bool exact = true;
};

// The arguments after the program's name.
std::vector<Text> arguments(int argc, char** argv);

// An environment variable's value; nothing when it is not set.
std::optional<Text> environment(std::string_view name);

// GBK text to standard output and standard error, converted to the system's encoding.
void write_output(std::string_view gbk);
void write_error(std::string_view gbk);

// Shows the prompt on standard error and reads one line from the terminal without echoing it;
// nothing when standard input is not a terminal or ends first.
std::optional<Text> read_secret(std::string_view gbk_prompt);

}  // namespace platform::console
