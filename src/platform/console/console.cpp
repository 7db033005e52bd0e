// The console on Linux: the system's texts are UTF-8.
#include "platform/console.h"

#include "platform/text.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace platform::console {
namespace {

// Exact when converting back gives the same bytes: every character has a GBK form.
Text from_system(std::string_view utf8) {
  // Exact is decided by a round trip: a character GBK lacks became '?', so converting back differs
  // from the original bytes and exact turns false.
  Text text{text::utf8_to_gbk(utf8), true};
  text.exact = text::gbk_to_utf8(text.gbk) == utf8;
  return text;
}

void write_to(std::FILE* stream, std::string_view gbk) {
  const std::string utf8 = text::gbk_to_utf8(gbk);
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
  // Flushing each write keeps text in order with the other stream and shows a prompt before the
  // terminal is read.
  std::fflush(stream);
}

// Turns the terminal's echo off for its lifetime.
class EchoOff {
 public:
  // changed_ is true only when the settings were read and the echo-free ones applied; otherwise
  // the destructor leaves the terminal alone.
  EchoOff() : changed_(tcgetattr(STDIN_FILENO, &saved_) == 0) {
    if (!changed_) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH also discards input typed before the prompt, so it cannot end up in the secret.
    changed_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    if (changed_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  // saved_ is declared before changed_ so its empty initialisation runs before tcgetattr fills it
  // in changed_'s initializer.
  termios saved_{};
  bool changed_;
};

}  // namespace

std::vector<Text> arguments(int argc, char** argv) {
  std::vector<Text> texts;
  for (int i = 1; i < argc; ++i) texts.push_back(from_system(argv[i]));
  return texts;
}

std::optional<Text> environment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return from_system(value);
}

void write_output(std::string_view gbk) { write_to(stdout, gbk); }

void write_error(std::string_view gbk) { write_to(stderr, gbk); }

std::optional<Text> read_secret(std::string_view gbk_prompt) {
  if (!isatty(STDIN_FILENO)) return std::nullopt;
  write_error(gbk_prompt);
  std::string line;
  bool read = false;
  {
    EchoOff quiet;
    // The inner scope restores echo before the newline is written, since the user's Enter was not
    // echoed.
    read = static_cast<bool>(std::getline(std::cin, line));
  }
  write_error("\n");
  if (!read) return std::nullopt;
  // A line ended with CR LF keeps its CR after getline; it is dropped here.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return from_system(line);
}

}  // namespace platform::console
