// The demo members: every account the README names logs in with the password it gives, and so
// does every member of the demo data but the banned one.
#include "community/account_access.h"
#include "platform/text.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <utility>
#include <vector>

namespace {

using Credentials = std::pair<std::string, std::string>;  // GBK account and password

// The "`account` / `password`" pairs of the README's demo members.
std::vector<Credentials> readme_members() {
  std::ifstream file(QUENBO_SOURCE_DIR "/README.md", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  const std::string readme = text.str();
  const std::regex pair("`([^`\\s]+)` / `([^`\\s]+)`");
  std::vector<Credentials> members;
  for (auto match = std::sregex_iterator(readme.begin(), readme.end(), pair); match != std::sregex_iterator();
       ++match) {
    members.emplace_back(platform::text::utf8_to_gbk((*match)[1].str()),
                         platform::text::utf8_to_gbk((*match)[2].str()));
  }
  return members;
}

class DemoMembers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db_.ok()) << db_.error();
    connection_ = db_.connect();
    ASSERT_TRUE(connection_);
  }
  // Logs in as the log-in window does; the banned member is told so, everybody else gets in.
  void expect_log_in(const Credentials& member) {
    SCOPED_TRACE(platform::text::gbk_to_utf8(member.first));
    const community::LogInResult result = community::check_log_in(connection_.get(), member.first, member.second);
    const bool banned = db_.value("SELECT 帐号状态 FROM Quenbo登录验证 WHERE 账号='" + member.first + "'") == "封禁";
    EXPECT_EQ(result.outcome, banned ? community::LogInOutcome::banned : community::LogInOutcome::logged_in)
        << platform::text::gbk_to_utf8(result.message);
  }

  test_support::ScratchDatabase db_{test_support::ScratchDatabase::Contents::demo};
  community::ConnectionPtr connection_;
};

TEST_F(DemoMembers, EveryMemberTheReadmeNamesLogsIn) {
  const std::vector<Credentials> members = readme_members();
  ASSERT_GE(members.size(), 5u);
  for (const Credentials& member : members) expect_log_in(member);
}

TEST_F(DemoMembers, EveryMemberOfTheDemoDataLogsInButTheBannedOne) {
  const int members = std::stoi(db_.value("SELECT COUNT(*) FROM Quenbo登录验证"));
  ASSERT_GE(members, 5);
  for (int row = 0; row < members; ++row) {
    const std::string at = " ORDER BY 账号 LIMIT 1 OFFSET " + std::to_string(row);
    expect_log_in(
        {db_.value("SELECT 账号 FROM Quenbo登录验证" + at), db_.value("SELECT 密码 FROM Quenbo登录验证" + at)});
  }
}

}  // namespace
