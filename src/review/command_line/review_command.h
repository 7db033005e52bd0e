// The review's command line, read into a command:
//   quenbo-review [options] list | show N | approve N [--category C] [--title T]
//                 [--description D] [--address A] | reject N --reason R
//                 | ban ACCOUNT --reason R | unban ACCOUNT --reason R
// Options may stand anywhere: --server, --port, --account, --database, --json, --help.
#pragma once

#include "community/review/review.h"
#include "platform/console.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace review {

enum class Verb { list, show, approve, reject, ban, unban };

// Where to sign in, as far as the command line says.
struct SignInOptions {
  std::optional<std::string> server;
  std::optional<std::string> port;
  std::optional<std::string> account;
  std::optional<std::string> database;
};

struct ReviewCommand {
  Verb verb = Verb::list;
  std::int64_t number = 0;  // show, approve, reject
  std::string member;       // ban, unban
  std::string reason;       // reject, ban, unban
  community::Corrections corrections;
  SignInOptions sign_in;
  bool json = false;
};

struct ParsedCommand {
  std::optional<ReviewCommand> command;  // nothing: `problem` says what is wrong, or help was asked
  std::string problem;
  bool help = false;
  bool json = false;  // --json was given, even when something else is wrong
};

ParsedCommand parse_review_command(const std::vector<platform::console::Text>& arguments);

// The command line's summary, shown for --help and after a usage error.
extern const char* const kReviewUsage;

}  // namespace review
