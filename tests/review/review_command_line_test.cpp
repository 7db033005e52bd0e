// quenbo-review end to end: the program signs in with a reviewer account made by the project's
// SQL, on the demo data, and each command's exit status, output and rows are checked. (UTF-8
// source: the program speaks UTF-8 to the terminal; the database is asked in GBK.)
#include "platform/text.h"
#include "support/test_database.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::text::gbk_to_utf8;
using platform::text::utf8_to_gbk;

// `status` stays -1 when `popen` fails or the program did not exit normally. `err` is read back
// from the file that standard error was sent to.
struct ProgramRun {
  int status = -1;
  std::string out;  // UTF-8
  std::string err;
};

// Wraps the text in single quotes. Each embedded quote becomes `'\''` (close, escaped quote,
// reopen), so `it's` becomes `'it'\''s'`.
std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Each test gets a scratch database with the demo contents and a fresh reviewer account.
// `environment_` holds the connection settings, which are prefixed to every command.
class ReviewCommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db_.ok()) << db_.error();
    // An empty user means the account could not be made; the check below shows why.
    reviewer_ = db_.add_reviewer("_cli");
    ASSERT_FALSE(reviewer_.user.empty()) << db_.error();
    // The account and database names are shell-quoted. The host and the port are added as they
    // are.
    environment_ = "QUENBO_REVIEW_SERVER=" + reviewer_.host + " QUENBO_REVIEW_PORT=" + std::to_string(reviewer_.port) +
                   " QUENBO_REVIEW_ACCOUNT=" + shell_quoted(reviewer_.user) +
                   " QUENBO_REVIEW_DATABASE=" + shell_quoted(db_.name());
  }

  // Runs the program with the arguments (UTF-8), standard input from /dev/null.
  ProgramRun run(const std::vector<std::string>& arguments, const std::string& password = "") {
    // An empty password argument means the reviewer's own password. The value "-" means no
    // password variable is set at all.
    const std::string& secret = password.empty() ? reviewer_.password : password;
    // `env -u` removes any password the test process inherited, so the "-" case really runs
    // without one.
    std::string command = "env -u QUENBO_REVIEW_PASSWORD " + environment_;
    if (secret != "-") command += " QUENBO_REVIEW_PASSWORD=" + shell_quoted(secret);
    command += " " + shell_quoted(QUENBO_REVIEW_PROGRAM);
    for (const std::string& argument : arguments) command += " " + shell_quoted(argument);
    // One file per test process: CTest runs the cases side by side.
    const std::string err_file = testing::TempDir() + "review_cli_err_" + std::to_string(getpid()) + ".txt";
    // Standard input from /dev/null leaves the program nothing to type a password from. Standard
    // error goes to a file because `popen` reads standard output only.
    command += " </dev/null 2>" + shell_quoted(err_file);
    ProgramRun result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    // Reads until end of file. `pclose` then waits for the shell and gives its raw status.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.out.append(buffer, n);
    const int status = pclose(pipe);
    // WEXITSTATUS is meaningful only when the program exited normally. A program killed by a
    // signal gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(err_file);
    std::stringstream text;
    text << err.rdbuf();
    result.err = text.str();
    // Removed so that the file does not stay in the temporary directory after each run.
    std::remove(err_file.c_str());
    return result;
  }
  // A value the administrator reads; query and answer in UTF-8.
  std::string value(const std::string& query) { return gbk_to_utf8(db_.value(utf8_to_gbk(query))); }
  std::string number_of(const std::string& title) {
    // Answers the submission number as text, ready to pass as a command argument.
    return value("SELECT 序号 FROM 投稿审核 WHERE 标题='" + title + "'");
  }

  // Declared before `reviewer_` and so built first. SetUp needs the database before it adds the
  // reviewer.
  test_support::ScratchDatabase db_{test_support::ScratchDatabase::Contents::demo};
  test_support::DatabaseServer reviewer_;
  std::string environment_;
};

TEST_F(ReviewCommandLineTest, ListsTheQueueWithItsWarningInTextAndJson) {
  // `rfind` from position 0 checks a prefix: the output must start with the count line and then
  // the first "#" entry.
  const ProgramRun text = run({"list"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out.rfind("等待审核：4\n#", 0), 0u) << text.out;
  EXPECT_NE(text.out.find("警告：该地址已在“软件辅助”中发布"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("投稿人：阿杰同学（Quenbo币 7，投稿量 4，正常）"), std::string::npos) << text.out;

  const ProgramRun json = run({"list", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  // `parse` throws on invalid output, which fails the test.
  const nlohmann::json queue = nlohmann::json::parse(json.out);
  EXPECT_EQ(queue["ok"], true);
  ASSERT_EQ(queue["count"], 4);
  EXPECT_EQ(queue["waiting"][0]["title"], "Rust 程序设计语言 中文版");  // the oldest first
  EXPECT_EQ(queue["waiting"][0]["submitter"], "阿杰同学");
  // The oldest demo submission waits at least 26 hours; the 5 seconds allow for the time the run
  // takes.
  EXPECT_GE(queue["waiting"][0]["age_seconds"].get<int>(), 26 * 3600 - 5);
  // Entry 2 is the one whose address is already published, so it carries both `listed_in` and the
  // warning. Entry 1 has an empty warning.
  EXPECT_EQ(queue["waiting"][2]["listed_in"], nlohmann::json::array({"软件辅助"}));
  EXPECT_EQ(queue["waiting"][2]["warning"], "该地址已在“软件辅助”中发布");
  EXPECT_EQ(queue["waiting"][1]["warning"], "");
}

TEST_F(ReviewCommandLineTest, DecisionsChangeTheRowsAndTheExitStatusTellsTheOutcome) {
  const std::string rust = number_of("Rust 程序设计语言 中文版");
  const ProgramRun approved = run({"approve", rust, "--json"});
  ASSERT_EQ(approved.status, 0) << approved.out << approved.err;
  EXPECT_EQ(nlohmann::json::parse(approved.out)["outcome"], "done");
  // The demo lists by day: the new resource is today's, the first of its category.
  EXPECT_EQ(value("SELECT CONCAT_WS('|', ID, 标题) FROM 精品资源 ORDER BY 更新时间 DESC LIMIT 1"),
            "阿杰同学|Rust 程序设计语言 中文版");
  // After approval the submitter's coins are expected to read 12, submissions 5 and waiting 0,
  // together with the receipt message. `list` earlier showed coins 7 and submissions 4.
  EXPECT_EQ(
      value("SELECT CONCAT_WS('|', Quenbo币, 投稿量, 正在审核的资源, 回执消息) FROM Quenbo登录验证 WHERE 账号='阿杰同学'"),
      "12|5|0|您的投稿《Rust 程序设计语言 中文版》已通过审核，奖励5个Quenbo币");

  // Decided already: nothing changes, and the answer says by whom.
  const ProgramRun again = run({"--json", "approve", rust});
  // Exit status 1 reports a decision already made. The coin check after it shows the repeat
  // changed nothing.
  EXPECT_EQ(again.status, 1);
  const nlohmann::json earlier = nlohmann::json::parse(again.out);
  EXPECT_EQ(earlier["outcome"], "already_decided");
  EXPECT_EQ(earlier["earlier"]["reviewer"], reviewer_.user);
  EXPECT_EQ(earlier["earlier"]["decision"], "通过");
  EXPECT_EQ(value("SELECT Quenbo币 FROM Quenbo登录验证 WHERE 账号='阿杰同学'"), "12");

  const std::string offer = number_of("免费领取 100 元话费");
  const ProgramRun rejected = run({"reject", offer, "--reason", "虚假活动，请勿发布"});
  ASSERT_EQ(rejected.status, 0) << rejected.err;
  EXPECT_EQ(rejected.out, "投稿 " + offer + "《免费领取 100 元话费》已驳回，原因：虚假活动，请勿发布\n");
  EXPECT_EQ(value("SELECT 审核状态 FROM 投稿审核 WHERE 序号=" + offer), "未通过");
  // xiaoyu's Everything submission still waits.
  EXPECT_EQ(value("SELECT 正在审核的资源 FROM Quenbo登录验证 WHERE 账号='xiaoyu'"), "1");

  const ProgramRun shown = run({"show", offer});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("状态：未通过"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("驳回，原因：虚假活动，请勿发布"), std::string::npos) << shown.out;

  const ProgramRun unbanned = run({"unban", "spammer", "--reason", "申诉通过", "--json"});
  ASSERT_EQ(unbanned.status, 0) << unbanned.out;
  EXPECT_EQ(nlohmann::json::parse(unbanned.out)["ok"], true);
  EXPECT_EQ(value("SELECT 帐号状态 FROM Quenbo登录验证 WHERE 账号='spammer'"), "正常");
  const ProgramRun banned = run({"ban", "spammer", "--reason", "再次刷币"});
  ASSERT_EQ(banned.status, 0) << banned.err;
  EXPECT_EQ(value("SELECT 帐号状态 FROM Quenbo登录验证 WHERE 账号='spammer'"), "封禁");
  // Four records: the approval, the rejection, the unban and the ban. The repeated approval added
  // none.
  EXPECT_EQ(value("SELECT COUNT(*) FROM 审核记录"), "4");
}

// Status 2 covers the command line errors in the table below, 1 the refusals of the review itself,
// and 3 a failed sign-in.
TEST_F(ReviewCommandLineTest, WrongCommandLinesAndSignInsFailWithTheirStatusAndChangeNothing) {
  const std::string offer = number_of("免费领取 100 元话费");
  // A snapshot of every submission state, the number of review records and every account state,
  // compared after all the cases run.
  const std::string before = value(
      "SELECT CONCAT_WS('|', (SELECT GROUP_CONCAT(审核状态) FROM 投稿审核), "
      "(SELECT COUNT(*) FROM 审核记录), (SELECT GROUP_CONCAT(帐号状态) FROM Quenbo登录验证))");
  struct Case {
    std::vector<std::string> arguments;
    std::string password;
    int status;
    std::string says;  // part of standard error, or of the JSON message
  } cases[] = {
      {{"reject", offer}, "", 2, "请用 --reason 填写原因"},
      {{"approve", "abc"}, "", 2, "投稿编号应为正整数：abc"},
      {{"approve", "0"}, "", 2, "投稿编号应为正整数：0"},
      {{"approve", offer, "--category", "其他"}, "", 2, "未知分类：其他"},
      {{"approve", offer, "--reason", "x"}, "", 2, "只有 reject、ban、unban 需要 --reason"},
      {{"frobnicate"}, "", 2, "未知命令：frobnicate"},
      {{"reject", offer, "--reason", "表情😀"}, "", 2, "参数中有无法用GBK表示的字符"},
      {{"reject", offer, "--reason", ""}, "", 1, "请填写原因"},
      {{"reject", "99999", "--reason", "无"}, "", 1, "投稿 99999 不存在"},
      {{"ban", "nobody1", "--reason", "无"}, "", 1, "账号 nobody1 不存在"},
      {{"list"}, "wrong-password", 3, "无法登录社区数据库"},
      {{"list"}, "-", 2, "QUENBO_REVIEW_PASSWORD"},  // no password and no terminal to type it
  };
  // Each case runs twice. In text mode, standard output must be empty and the message must be on
  // standard error. In JSON mode, the same status is expected and the message comes on standard
  // output with `ok` false.
  for (const Case& c : cases) {
    const ProgramRun result = run(c.arguments, c.password);
    EXPECT_EQ(result.status, c.status) << c.says << ": " << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << c.says << ": " << result.err;
    EXPECT_EQ(result.out, "") << c.says;
    // The same with --json: the message in JSON on standard output.
    std::vector<std::string> json_arguments = c.arguments;
    json_arguments.push_back("--json");
    const ProgramRun json = run(json_arguments, c.password);
    EXPECT_EQ(json.status, c.status) << c.says;
    // Parsing with exceptions off yields a discarded value instead of throwing, so bad output is
    // reported through the ASSERT.
    const nlohmann::json answer = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_FALSE(answer.is_discarded()) << c.says << ": " << json.out;
    EXPECT_EQ(answer["ok"], false) << json.out;
    EXPECT_NE(answer["message"].get<std::string>().find(c.says), std::string::npos) << json.out;
  }
  EXPECT_EQ(value("SELECT CONCAT_WS('|', (SELECT GROUP_CONCAT(审核状态) FROM 投稿审核), "
                  "(SELECT COUNT(*) FROM 审核记录), (SELECT GROUP_CONCAT(帐号状态) FROM Quenbo登录验证))"),
            before);
}

}  // namespace
