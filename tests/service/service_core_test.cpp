// The service's core without HTTP: its configuration, limits, passwords and tokens, and each
// call against a scratch database through the service's own account.
#include "community/database_address.h"
#include "service/core/password_hash.h"
#include "service/core/rate_limiter.h"
#include "service/core/service_config.h"
#include "service/core/service_operations.h"
#include "service/core/session_pool.h"
#include "service/core/session_tokens.h"
#include "service_database.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>

namespace {

using service::Answer;
using service::Refusal;

// ---- Configuration, limits, passwords ------------------------------------------------------

const char* const kMinimalConfig =
    "certificate = /c.pem\nprivate_key = /k.pem\ndatabase_hosts = db1,db2:3307\n"
    "database_user = svc\ndatabase_name = quenbo_db\n";

// The text mixes a leading "# demo" line, spaces around a key and its value, a limit written as
// attempts/seconds ("4/30" gives 4 attempts in 30 s) and a password holding both "=" and "#". The
// test expects the value to run from the first "=" to the line's end, and the proxy list to be
// split at commas with spaces trimmed. A key the file leaves out, such as token_lifetime_s, keeps
// a default ServiceConfig's value.
TEST(ServiceConfigTest, ReadsKeysOverDefaults) {
  service::ServiceConfig config;
  std::string error;
  ASSERT_TRUE(service::parse_service_config(std::string("# demo\n") + kMinimalConfig +
                                                "port = 0\n  pool_size = 3 \nlog_in_per_account = 4/30\n"
                                                "database_password = p=w#1\ntrusted_proxies = 10.0.0.5, ::1\n",
                                            config, error))
      << error;
  EXPECT_EQ(config.port, 0u);
  EXPECT_EQ(config.pool_size, 3u);
  EXPECT_EQ(config.log_in_per_account.attempts, 4);
  EXPECT_EQ(config.log_in_per_account.window_s, 30);
  EXPECT_EQ(config.database.host, "db1,db2:3307");
  EXPECT_EQ(config.database.password, "p=w#1");
  EXPECT_EQ(config.trusted_proxies, (std::vector<std::string>{"10.0.0.5", "::1"}));
  EXPECT_EQ(config.token_lifetime_s, service::ServiceConfig{}.token_lifetime_s);
}

TEST(ServiceConfigTest, RefusesWhatItCannotUse) {
  const char* bad[] = {
      "port = 65536\n",
      "port = -1\n",
      "port = 80x\n",
      "pool_size = 0\n",
      "log_in_per_address = 5\n",
      "log_in_per_address = 5/0\n",
      "colour = blue\n",
      "just words\n",
      "body_limit = 99999999999999999999\n",
      "trusted_proxies = 10.0.0.5,,10.0.0.6\n",
      "trusted_proxies = 10.0.0.5,\n",
  };
  for (const char* line : bad) {
    service::ServiceConfig config;
    std::string error;
    EXPECT_FALSE(service::parse_service_config(std::string(kMinimalConfig) + line, config, error)) << line;
    EXPECT_NE(error.find("line 6"), std::string::npos) << error;
    // kMinimalConfig sets database_user to svc, so an empty user shows that a refused parse left
    // the output as it was, not half written.
    EXPECT_EQ(config.database.user, "") << "a refused file changes nothing";
  }
  service::ServiceConfig config;
  std::string error;
  // A file is refused when it lacks the database keys, and likewise when it lacks the certificate
  // and key.
  EXPECT_FALSE(service::parse_service_config("certificate = /c.pem\nprivate_key = /k.pem\n", config, error));
  EXPECT_FALSE(
      service::parse_service_config("database_hosts = h\ndatabase_user = u\ndatabase_name = d\n", config, error));
}

// Limiters count in the database table service_attempts, so two limiters of one kind on two
// connections share one count per key. With {3, 60}, attempts one to three return 0, and later
// ones return the seconds left in the window.
TEST(RateLimiterTest, CountsPerKeyWithinTheWindowForEveryInstance) {
  service_test::ServiceDatabase db;
  ASSERT_TRUE(db.ok()) << db.error();
  const community::DatabaseAddress address = db.config().database;
  // Two sessions and two limiters stand for two instances of the service.
  community::ConnectionPtr first = community::connect(address), second = community::connect(address);
  ASSERT_TRUE(first && second);
  const service::RateLimiter here("log_in_account", {3, 60}), there("log_in_account", {3, 60});
  EXPECT_EQ(here.attempt(first.get(), "a"), 0);
  EXPECT_EQ(there.attempt(second.get(), "a"), 0);
  EXPECT_EQ(here.attempt(first.get(), "a"), 0);
  // Attempts so far on "a" went here, there, here, so this fourth one is refused. Its wait lies
  // between 58 and 60, leaving room for time that passed since the window began.
  const int wait_s = there.attempt(second.get(), "a");
  EXPECT_GE(wait_s, 58) << "the fourth, on the other instance, waits for the window's end";
  EXPECT_LE(wait_s, 60);
  EXPECT_GT(here.attempt(first.get(), "a"), 0) << "and so does a fifth here";
  EXPECT_EQ(here.attempt(first.get(), "b"), 0) << "another key counts on its own";
  EXPECT_EQ(service::RateLimiter("registration_account", {3, 60}).attempt(first.get(), "a"), 0)
      << "another limit counts on its own";

  // A window that ended starts again with the next attempt.
  const service::RateLimiter brief("log_in_address", {1, 1});
  // With {1, 1} the first attempt passes, and the second, made from the other connection, must
  // wait 1 second.
  EXPECT_EQ(brief.attempt(first.get(), "10.0.0.9"), 0);
  EXPECT_EQ(brief.attempt(second.get(), "10.0.0.9"), 1);
  // Moving the stored window end two seconds back ends the window without the test sleeping.
  ASSERT_TRUE(db.run("UPDATE service_attempts SET window_end = window_end - 2 WHERE kind = 'log_in_address';"));
  EXPECT_EQ(brief.attempt(second.get(), "10.0.0.9"), 0);
  // No stored digest contains "10.0", so the address itself is not written to the table.
  EXPECT_EQ(db.value("SELECT COUNT(*) FROM service_attempts WHERE digest LIKE '%10.0%'"), "0")
      << "keys are stored as digests";
}

// Each hash carries its own salt, so hashing one password twice gives two different texts. The
// encoded form starts with $argon2id$ and must stay within 128 characters.
TEST(PasswordHashTest, Argon2idHashesAndPlainPasswords) {
  ASSERT_GE(sodium_init(), 0);
  const std::string hash = service::hash_password("secret1");
  EXPECT_TRUE(hash.starts_with("$argon2id$")) << hash;
  EXPECT_LE(hash.size(), 128u) << "fits the widened password column";
  EXPECT_NE(service::hash_password("secret1"), hash) << "salted";
  EXPECT_TRUE(service::password_matches(hash, "secret1"));
  EXPECT_FALSE(service::password_matches(hash, "secret2"));
  EXPECT_FALSE(service::password_matches(hash, hash)) << "the hash is no password";
  // A stored value that is not in Argon2id form is compared as plain text: only the exact same
  // characters match, not a prefix or a change of case.
  EXPECT_TRUE(service::password_matches("secret1", "secret1"));
  EXPECT_FALSE(service::password_matches("secret1", "secret"));
  EXPECT_FALSE(service::password_matches("secret1", "Secret1"));
}

// A token is 64 characters for 256 bits, and two calls give different tokens. Its digest, which is
// what the token table keeps, is also 64 characters yet differs from the token.
TEST(SessionTokensTest, TokensAreRandomAndStoredOnlyAsDigests) {
  ASSERT_GE(sodium_init(), 0);
  const std::string token = service::new_token();
  EXPECT_EQ(token.size(), 64u) << "256 bits";
  EXPECT_NE(service::new_token(), token);
  EXPECT_EQ(service::token_digest(token).size(), 64u);
  EXPECT_NE(service::token_digest(token), token);
}

// ---- The calls against a database ----------------------------------------------------------

class ServiceOperationsTest : public ::testing::Test {
 protected:
  // Each test starts with four members stored with plain passwords: alice01 with 10 coins, bob0001
  // with 5, poor001 with none, and mallory in state 封禁, which log-in answers with the outcome
  // banned.
  void SetUp() override {
    ASSERT_GE(sodium_init(), 0);
    ASSERT_TRUE(db_.ok()) << db_.error();
    ASSERT_TRUE(db_.add_member("alice01", "secret1", 10));
    ASSERT_TRUE(db_.add_member("bob0001", "secret2", 5));
    ASSERT_TRUE(db_.add_member("poor001", "secret3", 0));
    ASSERT_TRUE(db_.add_member("mallory", "secret4", 5, "封禁"));
  }

  // Built on first use from db_.config(), after SetUp has made the service account, and reused for
  // the rest of the test.
  service::ServiceOperations& operations() {
    if (!operations_) operations_ = std::make_unique<service::ServiceOperations>(db_.config());
    return *operations_;
  }
  std::string log_in(std::string_view account, std::string_view password) {
    const Answer answer = operations().log_in("10.0.0.1", account, password);
    EXPECT_EQ(answer.outcome, "logged_in") << answer.message;
    return answer.texts.empty() ? std::string() : answer.texts.front().second;
  }
  // "(none)" marks a missing name, so that it differs from an empty value.
  std::string text(const Answer& answer, std::string_view name) {
    for (const auto& [key, value] : answer.texts) {
      if (key == name) return value;
    }
    return "(none)";
  }

  // Declared before operations_, so it is destroyed after it, and the service account is dropped
  // only once the operations are gone.
  service_test::ServiceDatabase db_;
  std::unique_ptr<service::ServiceOperations> operations_;
};

// alice01 starts with a plain password. A successful log-in stores an Argon2id hash in its place,
// and service_tokens holds the token's digest rather than the token. A second log-in checks the
// password against that hash and issues a different token.
TEST_F(ServiceOperationsTest, LogInRehashesAPlainPasswordAndIssuesADigestedToken) {
  const std::string token = log_in("alice01", "secret1");
  EXPECT_EQ(token.size(), 64u);
  const std::string stored = db_.column("alice01", "密码");
  EXPECT_TRUE(stored.starts_with("$argon2id$")) << stored;
  EXPECT_EQ(db_.value("SELECT account FROM service_tokens WHERE digest='" + service::token_digest(token) + "'"),
            "alice01");
  EXPECT_EQ(db_.value("SELECT COUNT(*) FROM service_tokens WHERE digest='" + token + "'"), "0");
  // The hash lets the member in again; nothing else does.
  EXPECT_NE(log_in("alice01", "secret1"), token);
  EXPECT_EQ(db_.column("alice01", "密码"), stored) << "a hash is not rewritten";
  struct Case {
    const char* account;
    const char* password;
    const char* outcome;
    const char* message;
  } cases[] = {
      {"alice01", "secret2", "wrong_password", "密码错误"},
      {"alice01", "12345", "too_short", "账号密码不能少于6位"},
      {"nobody1", "secret1", "no_such_account", "账号不存在"},
      {"mallory", "secret4", "banned", "帐号已被封禁，封号原因：恶意刷取Quenbo币或恶意投稿"},
  };
  for (const Case& c : cases) {
    const Answer answer = operations().log_in("10.0.0.2", c.account, c.password);
    EXPECT_EQ(answer.outcome, c.outcome) << c.account;
    EXPECT_EQ(answer.message, c.message) << c.account;
    EXPECT_TRUE(answer.texts.empty()) << "no token for " << c.account;
  }
  EXPECT_EQ(db_.column("mallory", "密码"), "secret4") << "a refused log-in rehashes nothing";
}

// A new account stores an Argon2id hash, 2 coins, no submissions, state 正常 and no resource under
// review. Registering the same account again gives already_registered, and the four-character
// account new2 is refused as too_short.
TEST_F(ServiceOperationsTest, RegistrationStoresTheHashAndTheRegistrationValues) {
  const Answer answer = operations().register_account("10.0.0.1", "newbie1", "passw0rd");
  EXPECT_EQ(answer.outcome, "registered");
  EXPECT_EQ(answer.message, "账号注册成功");
  EXPECT_TRUE(db_.column("newbie1", "密码").starts_with("$argon2id$"));
  EXPECT_EQ(db_.column("newbie1", "Quenbo币"), "2");
  EXPECT_EQ(db_.column("newbie1", "投稿量"), "0");
  EXPECT_EQ(db_.column("newbie1", "帐号状态"), "正常");
  EXPECT_EQ(db_.column("newbie1", "正在审核的资源"), "0");
  EXPECT_EQ(operations().register_account("10.0.0.1", "newbie1", "other12").outcome, "already_registered");
  EXPECT_EQ(operations().register_account("10.0.0.1", "new2", "passw0rd").outcome, "too_short");
  EXPECT_FALSE(log_in("newbie1", "passw0rd").empty());
}

// Every call here acts for the member behind alice's token. alice01 starts with 10 coins:
// transferring 3 leaves 6 (3 plus a fee of 1) and gives bob0001 8. Opening bob0001's resource then
// costs 1 coin, so alice holds 5 and bob 9, while reader_balance reports the 6 she held before the
// charge.
TEST_F(ServiceOperationsTest, MemberCallsActForTheTokensMember) {
  const std::string alice = log_in("alice01", "secret1");
  const Answer member = operations().member(alice);
  EXPECT_EQ(text(member, "coins"), "10");
  EXPECT_EQ(text(member, "submissions"), "0");

  const Answer transfer = operations().transfer(alice, "bob0001", "3");
  EXPECT_EQ(transfer.outcome, "done");
  EXPECT_EQ(transfer.message, "转账成功\r\n温馨提示：Quenbo币以后将支持商城物品购买啦！敬请期待");
  EXPECT_EQ(db_.column("alice01", "Quenbo币"), "6") << "3 and the fee";
  EXPECT_EQ(db_.column("bob0001", "Quenbo币"), "8");

  const Answer opened = operations().open(alice, "bob0001");
  EXPECT_EQ(opened.outcome, "open");
  EXPECT_EQ(text(opened, "reader_balance"), "6");
  EXPECT_EQ(db_.column("alice01", "Quenbo币"), "5");
  EXPECT_EQ(db_.column("bob0001", "Quenbo币"), "9");

  const service::SubmissionFields proposal{"标题一", "说明说明说明", "https://example.org/a", "编程源码"};
  // The first submission waits for review, and a second is refused while it waits. 投稿审核 keeps one
  // row, with ID alice01.
  EXPECT_EQ(operations().submit(alice, proposal).outcome, "submitted");
  const Answer second = operations().submit(alice, proposal);
  EXPECT_EQ(second.outcome, "failed");
  EXPECT_EQ(second.message, "你有一条投稿正在审核中，请耐心等待！");
  EXPECT_EQ(db_.count("投稿审核"), "1");
  EXPECT_EQ(db_.value("SELECT ID FROM 投稿审核"), "alice01");

  EXPECT_EQ(operations().log_out(alice).outcome, "logged_out");
  EXPECT_EQ(operations().member(alice).refusal, Refusal::token);
}

// An empty token is a visitor. Opening bob0001's resource gives no_coin, the publisher quenbo
// opens without a coin, and bob0001's 5 coins do not move.
TEST_F(ServiceOperationsTest, VisitorsAreNeverCharged) {
  const Answer opened = operations().open("", "bob0001");
  EXPECT_EQ(opened.outcome, "no_coin");
  EXPECT_EQ(opened.message, "您的Quenbo币不足，无法打开该资源");
  EXPECT_EQ(operations().open("", "quenbo").outcome, "open");
  EXPECT_EQ(db_.column("bob0001", "Quenbo币"), "5");
}

TEST_F(ServiceOperationsTest, TokensEndWithLogOutAndExpiry) {
  const std::string token = log_in("bob0001", "secret2");
  EXPECT_EQ(operations().member(token).refusal, Refusal::none);
  // Setting every token's expiry one second in the past ends the token without waiting.
  ASSERT_TRUE(db_.run("UPDATE service_tokens SET expires = NOW() - INTERVAL 1 SECOND;"));
  const Answer expired = operations().member(token);
  EXPECT_EQ(expired.refusal, Refusal::token);
  EXPECT_EQ(expired.message, "登录已失效，请重新登录");
  // An expired token cannot log out either, and an empty token or a fresh one never issued is
  // refused the same way.
  EXPECT_EQ(operations().log_out(token).refusal, Refusal::token);
  EXPECT_EQ(operations().member("").refusal, Refusal::token);
  EXPECT_EQ(operations().transfer(service::new_token(), "alice01", "1").refusal, Refusal::token);
}

// Seven synthetic resources go into category 1. A page at offset 5 with limit 10 reports the count
// 7 in numbers and holds only rows 5 and 6. A limit of 5000 returns all 7, and offset 7 returns
// none.
TEST_F(ServiceOperationsTest, CategoryPagesAgreeWithTheirCount) {
  ASSERT_TRUE(db_.add_synthetic(1, 7)) << db_.error();
  const Answer page = operations().category(1, 5, 10);
  ASSERT_EQ(page.refusal, Refusal::none) << page.message;
  ASSERT_EQ(page.numbers.size(), 1u);
  EXPECT_EQ(page.numbers.front().second, 7);
  EXPECT_EQ(page.rows.size(), 2u) << "rows 5 and 6 of 7";
  EXPECT_EQ(operations().category(1, 0, 5000).rows.size(), 7u);
  EXPECT_TRUE(operations().category(1, 7, 10).rows.empty());
  // Refused as Refusal::field: category 4 or -1 (outside 0..3), a negative offset, and a limit of
  // 5001, one past the largest accepted.
  for (auto [category, offset, limit] : {std::tuple{4, 0, 1}, {-1, 0, 1}, {0, -1, 1}, {0, 0, 5001}}) {
    EXPECT_EQ(operations().category(category, offset, limit).refusal, Refusal::field) << category << offset << limit;
  }
}

// Seeds a settings row and a site with 41 page views in state 正常. settings returns the outcome
// read with the announcement and version. A visit raises the view count from 41 to 42 and writes
// the caller's address to TallyxIP数据库.
TEST_F(ServiceOperationsTest, SettingsAndVisits) {
  ASSERT_TRUE(
      db_.run("INSERT INTO Quenbo盒子设置 (语句,公告,更新内容,下载地址,版本) VALUES "
              "('0','公告文字','更新','https://example.org/u','1.8');"));
  ASSERT_TRUE(db_.run("INSERT INTO Tallyx账号数据 (SID,PV,IP) VALUES ('Tallyx20240001','41','');"));
  ASSERT_TRUE(db_.run("INSERT INTO 统计状态 (SID,状态) VALUES ('Tallyx20240001','正常');"));
  const Answer settings = operations().settings();
  EXPECT_EQ(settings.outcome, "read");
  EXPECT_EQ(text(settings, "announcement"), "公告文字");
  EXPECT_EQ(text(settings, "latest_version"), "1.8");
  EXPECT_EQ(text(operations().visit("10.1.2.3", "Tallyx20240001"), "site_id"), "Tallyx20240001");
  EXPECT_EQ(db_.value("SELECT PV FROM Tallyx账号数据"), "42");
  EXPECT_EQ(db_.value("SELECT IP FROM TallyxIP数据库"), "10.1.2.3") << "the caller's address, seen by the service";
}

TEST_F(ServiceOperationsTest, ABusyPoolAndAnUnreachableDatabaseAreRefused) {
  // With its one session leased and still held, the pool answers a second lease with
  // Shortage::busy rather than a connection.
  service::SessionPool pool(db_.config().database, 1, 0);
  service::SessionPool::Lease held = pool.lease();
  ASSERT_NE(held.connection(), nullptr);
  EXPECT_EQ(pool.lease().shortage(), service::SessionPool::Shortage::busy);

  // Points the service at port 1 on the same host, where the test expects no database to listen.
  // Building ServiceOperations still succeeds, and settings is then refused as
  // Refusal::unreachable with its message.
  service::ServiceConfig nowhere = db_.config();
  nowhere.database.port = 1;
  service::ServiceOperations unreachable(nowhere);
  const Answer answer = unreachable.settings();
  EXPECT_EQ(answer.refusal, Refusal::unreachable);
  EXPECT_EQ(answer.message, "无法连接到社区服务器，请检查网络后重试");
}

}  // namespace
