// The browser fixture plus what the member actions need: a program directory of their own,
// the message boxes captured, two members (alice1 and bob001 with 5 coins) and snapshots of
// every community table to tell which rows an action changed.
#pragma once

#include "client/browser_fixture.h"
#include "hostile_corpus.h"
#include "platform/forms.h"
#include "platform/services.h"

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace system_test {

inline const std::vector<std::string> community_tables = {"Quenbo登录验证", "审核回执", "投稿审核", "精品资源",
                                                          "编程源码",       "软件辅助", "活动线报", "Quenbo盒子设置"};

class MemberActionsFixture : public client_test::BrowserFixture {
 protected:
  explicit MemberActionsFixture(std::string alice_coins) : alice_coins_(std::move(alice_coins)) {}

  void SetUp() override {
    BrowserFixture::SetUp();
    char pattern[] = "/tmp/member_actions_test.XXXXXX";
    dir_ = ::mkdtemp(pattern);
    platform::services::testing::set_program_directory(dir_);
    platform::forms::testing::intercept_message_boxes(true);
    platform::forms::testing::clear_recorded();
    ASSERT_TRUE(db_.run("INSERT INTO Quenbo登录验证 (账号,密码,Quenbo币,ID) VALUES ('alice1','secret1','" +
                        alice_coins_ + "','alice1'),('bob001','secret1','5','bob001');"))
        << db_.error();
  }
  void TearDown() override {
    platform::forms::testing::intercept_message_boxes(false);
    platform::services::testing::set_program_directory(std::nullopt);
    std::filesystem::remove_all(dir_);
    BrowserFixture::TearDown();
  }

  // Every community table's rows, read on the probe connection.
  static std::map<std::string, std::vector<std::string>> tables(community::Connection* probe) {
    std::map<std::string, std::vector<std::string>> all;
    for (const std::string& t : community_tables) all[t] = hostile::snapshot(probe, t);
    return all;
  }

  std::string dir_;

 private:
  std::string alice_coins_;
};

}  // namespace system_test
