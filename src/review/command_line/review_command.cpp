/*
 * Reads the review program's arguments into a ReviewCommand in two passes on one Parser. take
 * walks the arguments, checks each is exact GBK, handles --json and --help, stores valued options
 * given as --name=value or --name value, and keeps the remaining words. finish then reads the
 * first word as the verb, checks how many words follow, turns the second into a submission number
 * or an account, and check_options verifies which options fit the verb. take must run before
 * finish, which reads the words and options take collected; the first failure stops both and
 * leaves its message in ParsedCommand.problem.
 */
#include "review_command.h"

#include "community/review/review_statements.h"

#include <map>

namespace review {

// Written to standard output for --help, and after a usage error when JSON was not asked for.
const char* const kReviewUsage =
    "用法：quenbo-review [选项] 命令\n"
    "命令：\n"
    "  list                              列出等待审核的投稿（最早的在前）\n"
    "  show N                            显示投稿 N\n"
    "  approve N [--category 分类] [--title 标题] [--description 说明] [--address 地址]\n"
    "                                    通过投稿 N（可先改正分类、标题、说明、地址）\n"
    "  reject N --reason 原因            驳回投稿 N，原因会告知投稿人\n"
    "  ban 账号 --reason 原因            封禁会员\n"
    "  unban 账号 --reason 原因          解除封禁\n"
    "选项：\n"
    "  --server 主机[:端口]              社区数据库（环境变量 QUENBO_REVIEW_SERVER）\n"
    "  --port 端口                       （QUENBO_REVIEW_PORT）\n"
    "  --account 审核账号                （QUENBO_REVIEW_ACCOUNT）\n"
    "  --database 数据库                 （QUENBO_REVIEW_DATABASE）\n"
    "  --json                            以 JSON 输出\n"
    "密码在提示时输入；脚本可用环境变量 QUENBO_REVIEW_PASSWORD。\n"
    "退出状态：0 成功，1 被拒绝或未找到，2 命令行有误，3 无法连接或服务器出错，4 结果未能确认\n";

namespace {

const std::map<std::string, Verb> kVerbs = {{"list", Verb::list},     {"show", Verb::show}, {"approve", Verb::approve},
                                            {"reject", Verb::reject}, {"ban", Verb::ban},   {"unban", Verb::unban}};

// Options that take a value.
enum class Option { server, port, account, database, reason, category, title, description, address };
const std::map<std::string, Option> kOptions = {{"--server", Option::server},   {"--port", Option::port},
                                                {"--account", Option::account}, {"--database", Option::database},
                                                {"--reason", Option::reason},   {"--category", Option::category},
                                                {"--title", Option::title},     {"--description", Option::description},
                                                {"--address", Option::address}};

// A submission number: a plain whole number from 1 on.
std::optional<std::int64_t> submission_number(const std::string& text) {
  // At most 18 digits keeps the value inside std::int64_t, whose largest value has 19 digits; a
  // sign, a point or a space fails the digit check, so "-3" and "4.5" are rejected.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const std::int64_t number = community::text_to_int(text);
  // All zeros, such as "0" or "000", pass the digit check but are rejected here.
  return number >= 1 ? std::optional(number) : std::nullopt;
}

class Parser {
 public:
  explicit Parser(ParsedCommand& parsed) : parsed_(parsed) {}

  // False with parsed_.problem set at the first thing that is wrong.
  bool take(const std::vector<platform::console::Text>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      std::string word = arguments[i].gbk;
      // Every argument must convert to GBK exactly, since later texts are compared and sent in
      // GBK.
      if (!arguments[i].exact) return fail("参数中有无法用GBK表示的字符：" + word);
      // Only the exact word counts; "--json=1" goes on to the option branch and fails there as an
      // unknown option.
      if (word == "--json") {
        command_.json = parsed_.json = true;
      } else if (word == "--help" || word == "-h") {
        parsed_.help = true;
      } else if (word.rfind("--", 0) == 0) {
        std::string value;
        const std::size_t equals = word.find('=');
        // "--port=5432" gives the name "--port" and the value "5432"; without "=", the next
        // argument is the value even if it starts with "--".
        if (equals != std::string::npos) {
          value = word.substr(equals + 1);
          word.resize(equals);
        } else if (i + 1 < arguments.size()) {
          if (!arguments[i + 1].exact) return fail("参数中有无法用GBK表示的字符：" + arguments[i + 1].gbk);
          value = arguments[++i].gbk;
        } else {
          return fail("选项 " + word + " 缺少值");
        }
        if (!option(word, value)) return false;
      } else {
        // A word with a single dash, other than -h, is kept as a command word.
        words_.push_back(word);
      }
    }
    return true;
  }

  // The command the words and options make.
  bool finish() {
    // Help wins over every other check, so "--help" alone parses without a command.
    if (parsed_.help) return true;
    if (words_.empty()) return fail("缺少命令");
    const auto verb = kVerbs.find(words_[0]);
    if (verb == kVerbs.end()) return fail("未知命令：" + words_[0]);
    command_.verb = verb->second;
    const bool takes_subject = command_.verb != Verb::list;
    // list takes no subject; every other verb takes exactly one, for example "ban alice --reason
    // x" gives the words ban and alice.
    if (words_.size() != (takes_subject ? 2u : 1u)) {
      return fail(takes_subject ? "命令 " + words_[0] + " 需要一个对象（投稿编号或账号）" : "命令 list 不带参数");
    }
    if (command_.verb == Verb::show || command_.verb == Verb::approve || command_.verb == Verb::reject) {
      const std::optional<std::int64_t> number = submission_number(words_[1]);
      if (!number) return fail("投稿编号应为正整数：" + words_[1]);
      command_.number = *number;
    } else if (takes_subject) {
      // ban and unban keep their subject as an account text without further checking.
      command_.member = words_[1];
    }
    return check_options();
  }

  ReviewCommand command() const { return command_; }

 private:
  bool fail(std::string problem) {
    parsed_.problem = std::move(problem);
    return false;
  }

  bool option(const std::string& name, const std::string& value) {
    const auto found = kOptions.find(name);
    if (found == kOptions.end()) return fail("未知选项：" + name);
    // A repeated option overwrites its earlier value but is recorded again, which check_options
    // accepts.
    given_.push_back(found->second);
    community::Corrections& c = command_.corrections;
    switch (found->second) {
      case Option::server: command_.sign_in.server = value; break;
      case Option::port: command_.sign_in.port = value; break;
      case Option::account: command_.sign_in.account = value; break;
      case Option::database: command_.sign_in.database = value; break;
      case Option::reason: command_.reason = value; break;
      case Option::title: c.title = value; break;
      case Option::description: c.description = value; break;
      case Option::address: c.address = value; break;
      case Option::category:
        // An unknown category name gives an empty optional, which is reported with the list of
        // known names.
        c.category = community::review_sql::category_named(value);
        if (!c.category) return fail("未知分类：" + value + "（精品资源、编程源码、软件辅助、活动线报）");
        break;
    }
    return true;
  }

  // Corrections belong to approve, a reason to reject, ban and unban, which need one.
  bool check_options() {
    const Verb verb = command_.verb;
    // Sign-in options match neither correction nor reason, so they are accepted with every verb.
    const bool needs_reason = verb == Verb::reject || verb == Verb::ban || verb == Verb::unban;
    bool reason_given = false;
    for (const Option option : given_) {
      const bool correction = option == Option::category || option == Option::title || option == Option::description ||
                              option == Option::address;
      if (correction && verb != Verb::approve) return fail("只有 approve 可以改正分类、标题、说明或地址");
      if (option == Option::reason && !needs_reason) return fail("只有 reject、ban、unban 需要 --reason");
      reason_given = reason_given || option == Option::reason;
    }
    // The reason's presence is checked, not its text, so an empty --reason "" is accepted.
    if (needs_reason && !reason_given) return fail("请用 --reason 填写原因");
    return true;
  }

  ParsedCommand& parsed_;
  ReviewCommand command_;
  std::vector<std::string> words_;
  std::vector<Option> given_;
};

}  // namespace

ParsedCommand parse_review_command(const std::vector<platform::console::Text>& arguments) {
  ParsedCommand parsed;
  // A script that asked for JSON gets it even when an argument before --json is wrong.
  for (const platform::console::Text& argument : arguments) parsed.json = parsed.json || argument.gbk == "--json";
  Parser parser(parsed);
  // The command is set only when both passes succeed; help may stay true beside a problem, and
  // run_program shows help first.
  if (parser.take(arguments) && parser.finish() && !parsed.help) parsed.command = parser.command();
  return parsed;
}

}  // namespace review
