/*
 * Runs the review command line from start to exit status. The arguments are parsed first; --help
 * prints the usage, and a parse failure is reported as a usage error. Then the sign-in is gathered
 * from options, environment variables and the deployment's defaults, with the password from the
 * environment or a terminal prompt; the review is opened and the verb run against it. Each result
 * is written as JSON to standard output when --json was given, else as text, with failures going
 * to the error stream, and is mapped to an ExitStatus that run_review_program returns as an int.
 */
#include "review_program.h"

#include "review_command.h"
#include "review_report.h"

#include "community/database_address.h"
#include "community/review/review.h"

namespace review {
namespace {

using community::DecisionOutcome;

// A setting from the command line, else from the environment; nothing when neither has it.
// A value from the environment with characters GBK lacks counts as a problem.
std::optional<std::string> setting(const std::optional<std::string>& option, const char* variable,
                                   std::string& problem) {
  // An option given on the command line wins even when its value is empty.
  if (option) return option;
  const std::optional<platform::console::Text> value = platform::console::environment(variable);
  if (!value) return std::nullopt;
  // The converted value is still returned; the caller checks the problem only after reading all
  // four settings.
  if (!value->exact) problem = std::string("环境变量 ") + variable + " 中有无法用GBK表示的字符";
  return value->gbk;
}

// Shows a failure that happened before the review answered.
ExitStatus fail(bool json, ExitStatus status, std::string_view outcome, const std::string& message) {
  if (json) {
    // In JSON mode a failure also goes to standard output, so a script reads one JSON document
    // either way.
    platform::console::write_output(failure_json(outcome, message));
  } else {
    platform::console::write_error(message + "\n");
  }
  return status;
}

// The sign-in from options, environment and the deployment's defaults; the password from the
// environment or typed at the terminal. False with `problem` set when something is missing.
bool sign_in_details(const SignInOptions& options, community::ReviewerLogin& login, std::string& problem) {
  const community::DatabaseAddress deployment = community::deployment_database();
  // Server and database fall back to the deployment's values; account and port are kept optional
  // so their absence can be checked below.
  login.server = setting(options.server, "QUENBO_REVIEW_SERVER", problem).value_or(deployment.host);
  login.database = setting(options.database, "QUENBO_REVIEW_DATABASE", problem).value_or(deployment.database);
  const std::optional<std::string> account = setting(options.account, "QUENBO_REVIEW_ACCOUNT", problem);
  const std::optional<std::string> port = setting(options.port, "QUENBO_REVIEW_PORT", problem);
  if (!problem.empty()) return false;
  login.port = deployment.port;
  login.server_ca_pem = deployment.server_ca_pem;  // the build's authority, as the members' program
  if (port) {
    // The value is used only when the text is plain digits in range: "443" is accepted, "70000",
    // "" and "44a" are rejected.
    const std::int64_t value = community::text_to_int(*port);
    if (port->empty() || port->find_first_not_of("0123456789") != std::string::npos || value < 1 || value > 65535) {
      problem = "端口应为 1 到 65535 之间的整数：" + *port;
      return false;
    }
    login.port = static_cast<unsigned>(value);
  }
  // An empty account counts as missing.
  if (!account || account->empty()) {
    problem = "请用 --account 或环境变量 QUENBO_REVIEW_ACCOUNT 指定审核账号";
    return false;
  }
  login.account = *account;
  std::optional<platform::console::Text> password = platform::console::environment("QUENBO_REVIEW_PASSWORD");
  // The environment variable is read first, so a script never meets the prompt.
  if (!password) password = platform::console::read_secret("审核账号 " + login.account + " 的密码：");
  if (!password) {
    problem = "没有可输入密码的终端：脚本请用环境变量 QUENBO_REVIEW_PASSWORD 提供密码";
    return false;
  }
  if (!password->exact) {
    problem = "密码中有无法用GBK表示的字符";
    return false;
  }
  login.password = password->gbk;
  return true;
}

ExitStatus status_of(DecisionOutcome outcome) {
  switch (outcome) {
    case DecisionOutcome::done:
    // unchanged counts as success as well as done.
    case DecisionOutcome::unchanged: return ExitStatus::success;
    case DecisionOutcome::already_decided:
    case DecisionOutcome::not_found:
    case DecisionOutcome::refused: return ExitStatus::refused;
    case DecisionOutcome::server_failure: return ExitStatus::failure;
    case DecisionOutcome::unconfirmed: return ExitStatus::unconfirmed;
  }
  // Reached only for a value outside the listed outcomes.
  return ExitStatus::failure;
}

ExitStatus show_decision(const ReviewCommand& command, const community::DecisionResult& result) {
  const ExitStatus status = status_of(result.outcome);
  if (command.json) {
    // JSON always goes to standard output, even for a failing outcome; text goes to the error
    // stream unless the outcome maps to success.
    platform::console::write_output(decision_json(result));
  } else if (status == ExitStatus::success) {
    platform::console::write_output(decision_text(result));
  } else {
    platform::console::write_error(decision_text(result));
  }
  return status;
}

ExitStatus run_command(const ReviewCommand& command, community::Review& review) {
  switch (command.verb) {
    case Verb::list: {
      const community::QueueResult queue = review.list_waiting();
      // A listing failure is reported with the outcome name "server_failure" and the failure
      // status.
      if (!queue.listed) return fail(command.json, ExitStatus::failure, "server_failure", queue.failure);
      platform::console::write_output(command.json ? queue_json(queue) : queue_text(queue));
      return ExitStatus::success;
    }
    case Verb::show: {
      const community::SubmissionLookup lookup = review.show(command.number);
      using Outcome = community::SubmissionLookup::Outcome;
      // A missing submission is a refusal, not a server failure, which separates exit status 1
      // from 3.
      if (lookup.outcome == Outcome::not_found)
        return fail(command.json, ExitStatus::refused, "not_found", lookup.message);
      if (lookup.outcome == Outcome::failed)
        return fail(command.json, ExitStatus::failure, "server_failure", lookup.message);
      platform::console::write_output(command.json ? lookup_json(lookup) : lookup_text(lookup));
      return ExitStatus::success;
    }
    case Verb::approve: return show_decision(command, review.approve(command.number, command.corrections));
    case Verb::reject: return show_decision(command, review.reject(command.number, command.reason));
    case Verb::ban: return show_decision(command, review.ban(command.member, command.reason));
    case Verb::unban: return show_decision(command, review.lift_ban(command.member, command.reason));
  }
  return ExitStatus::failure;
}

ExitStatus run_program(const std::vector<platform::console::Text>& arguments) {
  const ParsedCommand parsed = parse_review_command(arguments);
  if (parsed.help) {
    platform::console::write_output(kReviewUsage);
    return ExitStatus::success;
  }
  if (!parsed.command) {
    // In JSON mode the usage text is not appended; the message alone is reported.
    if (parsed.json) return fail(true, ExitStatus::usage, "usage", parsed.problem);
    return fail(false, ExitStatus::usage, "usage", parsed.problem + "\n\n" + kReviewUsage);
  }
  const ReviewCommand& command = *parsed.command;
  community::ReviewerLogin login;
  std::string problem;
  // Missing or malformed sign-in details count as a usage error, like a bad argument.
  if (!sign_in_details(command.sign_in, login, problem)) return fail(command.json, ExitStatus::usage, "usage", problem);
  community::ReviewOpening opening = community::open_review(login);
  // A failed opening has no review; its message is reported as "sign_in_failed".
  if (!opening.review) return fail(command.json, ExitStatus::failure, "sign_in_failed", opening.message);
  return run_command(command, *opening.review);
}

}  // namespace

int run_review_program(const std::vector<platform::console::Text>& arguments) {
  // The process exit code is the numeric value of the ExitStatus.
  return static_cast<int>(run_program(arguments));
}

}  // namespace review
