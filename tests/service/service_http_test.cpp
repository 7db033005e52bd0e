// The service over HTTPS as an attacker meets it: every call the protocol does not allow is
// refused with its status and error, and the database is left exactly as it was. Two service
// instances on one database stand for a deployment of several. This file is UTF-8 (the wire's
// encoding); database texts are converted where they are compared.
#include "platform/text.h"
#include "service/core/session_tokens.h"
#include "service/http/service_server.h"
#include "service_database.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sodium.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <barrier>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace {

using nlohmann::json;

// Database texts are GBK and the wire's are UTF-8; these two helpers convert between them.
std::string gbk(std::string_view utf8) { return platform::text::utf8_to_gbk(utf8); }
std::string utf8(std::string_view gbk_text) { return platform::text::gbk_to_utf8(gbk_text); }

// Status stays 0 when no response came. body() parses without throwing and gives a discarded value
// for text that is not JSON.
struct Reply {
  int status = 0;
  std::string text;
  std::string retry_after;
  json body() const { return json::parse(text, nullptr, false); }
};

class ServiceHttpTest : public ::testing::Test {
 protected:
  // Adds four members, then starts two servers on the one database. Both use a body limit of 4096
  // bytes and, each within 600 seconds, 5 log-ins per account, 40 per address and 3 registrations
  // per address. trusted_proxies is set only after instance 0 is made, so only instance 1 is built
  // with it. alice, bob and poor001 log in here; carol01 is left for the tests that count log-ins.
  void SetUp() override {
    ASSERT_GE(sodium_init(), 0);
    ASSERT_TRUE(db_.ok()) << db_.error();
    ASSERT_TRUE(db_.add_member("alice01", "secret1", 10));
    ASSERT_TRUE(db_.add_member("bob0001", "secret2", 5));
    ASSERT_TRUE(db_.add_member("carol01", "secret3", 0));
    ASSERT_TRUE(db_.add_member("poor001", "secret4", 0));
    service::ServiceConfig config = db_.config();
    config.body_limit = 4096;
    config.log_in_per_account = {5, 600};
    config.log_in_per_address = {40, 600};
    config.registration_per_address = {3, 600};
    for (auto& instance : instances_) {
      instance = std::make_unique<service::ServiceServer>(config);
      // The second instance stands behind a proxy on 127.0.0.1 and believes its X-Forwarded-For.
      config.trusted_proxies = {"127.0.0.1"};
      std::string error;
      ASSERT_TRUE(instance->start(error)) << error;
    }
    alice_ = log_in("alice01", "secret1");
    bob_ = log_in("bob0001", "secret2");
    poor_ = log_in("poor001", "secret4");
    ASSERT_FALSE(alice_.empty());
  }

  Reply post(const std::string& name, const std::string& body, const std::string& token = {}, int instance = 0,
             const std::string& method = "POST", const std::string& forwarded_for = {}) {
    // Each call uses a fresh client that checks the server against the tests' own CA. A method
    // other than "POST" is sent as a GET with no body.
    httplib::SSLClient client("127.0.0.1", instances_[instance]->port());
    client.set_ca_cert_path(service_test::test_certificate().ca.c_str());
    client.enable_server_certificate_verification(true);
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    if (!forwarded_for.empty()) headers.emplace("X-Forwarded-For", forwarded_for);
    httplib::Result result = method == "POST" ? client.Post(("/v1/" + name).c_str(), headers, body, "application/json")
                                              : client.Get(("/v1/" + name).c_str(), headers);
    Reply reply;
    // When no connection is made, the reply keeps status 0 and empty text.
    if (!result) return reply;
    reply.status = result->status;
    reply.text = result->body;
    reply.retry_after = result->get_header_value("Retry-After");
    return reply;
  }
  Reply call(const std::string& name, const json& body, const std::string& token = {}, int instance = 0) {
    return post(name, body.dump(), token, instance);
  }
  // Logs in on instance 0 and returns the token, or an empty string when the outcome is not
  // logged_in.
  std::string log_in(const std::string& account, const std::string& password) {
    const Reply reply = call("log-in", {{"account", account}, {"password", password}});
    EXPECT_EQ(reply.body().value("outcome", ""), "logged_in") << reply.body().dump();
    return reply.body().value("token", "");
  }

  // Everything a call could change: the members' rows, the receipts, the proposals, the tokens.
  std::string snapshot() {
    // The four results, one per line, change whenever a column of a member row, the count of
    // receipts or proposals, or the set of token digests changes. service_attempts is not read, so
    // a refused call may still count an attempt.
    std::string all;
    for (const char* query :
         {"SELECT GROUP_CONCAT(CONCAT_WS('|',账号,密码,Quenbo币,投稿量,帐号状态,回执消息,正在审核的资源) "
          "ORDER BY 账号 SEPARATOR ';') FROM Quenbo登录验证",
          "SELECT COUNT(*) FROM 审核回执", "SELECT COUNT(*) FROM 投稿审核",
          "SELECT GROUP_CONCAT(digest ORDER BY digest) FROM service_tokens"}) {
      // The queries are written in UTF-8 here and sent as GBK.
      all += db_.value(gbk(query)) + "\n";
    }
    return all;
  }
  std::string coins(const std::string& account) { return db_.column(account, gbk("Quenbo币")); }

  service_test::ServiceDatabase db_;
  std::unique_ptr<service::ServiceServer> instances_[2];
  std::string alice_, bob_, poor_;
};

// carol01 logs in twice. One token then logs out; the other has only its own expiry moved a second
// into the past.
TEST_F(ServiceHttpTest, AttacksAreRefusedAndChangeNothing) {
  const std::string logged_out = log_in("carol01", "secret3");
  ASSERT_EQ(call("log-out", json::object(), logged_out).body().value("outcome", ""), "logged_out");
  const std::string expired = log_in("carol01", "secret3");
  ASSERT_TRUE(db_.run("UPDATE service_tokens SET expires = NOW() - INTERVAL 1 SECOND WHERE digest = '" +
                      std::string(service::token_digest(expired)) + "';"));

  const json pay_bob = {{"recipient", "bob0001"}, {"amount", "1"}};
  // Each case gives the call, body and token and the status it must get, with the error code for a
  // refusal or the outcome for a 200. For example, 5000 digits pass the 4096-byte body limit and
  // get 413. An amount sent as a JSON number, a recipient nested 1500 arrays deep and an offset of
  // 2^64-1 are field errors. A 64-character token nobody was issued is refused like a logged-out
  // one.
  struct Case {
    const char* what;
    std::string name;
    std::string body;
    std::string token;
    int status;
    const char* answer;  // the error code, or for 200 the outcome
    const char* message = nullptr;
  } cases[] = {
      {"no token", "transfer", pay_bob.dump(), "", 401, "token"},
      {"a token nobody was given", "transfer", pay_bob.dump(), std::string(64, 'a'), 401, "token"},
      {"a token after log-out", "transfer", pay_bob.dump(), logged_out, 401, "token"},
      {"a token after expiry", "transfer", pay_bob.dump(), expired, 401, "token"},
      {"no token for the member panel", "member", "{}", "", 401, "token"},
      {"negative amount", "transfer", R"({"recipient":"bob0001","amount":"-5"})", alice_, 200, "amount_below_one",
       "转账金额必须大于0"},
      {"zero amount", "transfer", R"({"recipient":"bob0001","amount":"0"})", alice_, 200, "amount_below_one"},
      {"huge amount", "transfer", R"({"recipient":"bob0001","amount":"99999999999999999999999"})", alice_, 200,
       "insufficient_balance", "你的账户余额不足"},
      {"amount in exponent form", "transfer", R"({"recipient":"bob0001","amount":"1e9"})", alice_, 200,
       "amount_not_whole", "转账金额必须是整数"},
      {"amount with letters", "transfer", R"({"recipient":"bob0001","amount":"3abc"})", alice_, 200,
       "amount_not_whole"},
      {"amount with a space", "transfer", R"({"recipient":"bob0001","amount":" 3"})", alice_, 200, "amount_not_whole"},
      {"amount as a JSON number", "transfer", R"({"recipient":"bob0001","amount":3})", alice_, 400, "field"},
      {"transfer to oneself", "transfer", R"({"recipient":"alice01","amount":"1"})", alice_, 200, "to_self",
       "不能给自己转账"},
      {"no such recipient", "transfer", R"({"recipient":"nobody1","amount":"1"})", alice_, 200, "no_such_recipient"},
      {"open with too few coins", "open", R"({"publisher":"bob0001"})", poor_, 200, "no_coin",
       "您的Quenbo币不足，无法打开该资源"},
      {"a visitor opening a member's resource", "open", R"({"publisher":"bob0001"})", "", 200, "no_coin"},
      {"a body past the limit", "transfer", R"({"recipient":"bob0001","amount":")" + std::string(5000, '1') + "\"}",
       alice_, 413, "too_large"},
      {"not JSON", "transfer", "recipient=bob0001&amount=1", alice_, 400, "malformed"},
      {"cut-off JSON", "transfer", R"({"recipient":"bob0001","amount":)", alice_, 400, "malformed"},
      {"a JSON array", "transfer", R"(["bob0001","1"])", alice_, 400, "malformed"},
      {"an empty body", "transfer", "", alice_, 400, "malformed"},
      {"bytes that are not UTF-8", "transfer", "{\"recipient\":\"bob\xff\xfe\",\"amount\":\"1\"}", alice_, 400,
       "malformed"},
      {"deeply nested JSON", "transfer",
       R"({"recipient":)" + std::string(1500, '[') + std::string(1500, ']') + R"(,"amount":"1"})", alice_, 400,
       "field"},
      {"a field missing", "transfer", R"({"recipient":"bob0001"})", alice_, 400, "field"},
      {"a field of the wrong type", "transfer", R"({"recipient":["bob0001"],"amount":"1"})", alice_, 400, "field"},
      {"text not valid in GBK", "transfer", R"({"recipient":"bob😀","amount":"1"})", alice_, 400, "encoding"},
      {"submission not valid in GBK", "submit",
       R"({"title":"标题😀","description":"说明说明说明","address":"https://x.example","category":"编程源码"})", alice_,
       400, "encoding"},
      {"registration not valid in GBK", "register", R"({"account":"user😀01","password":"secret9"})", "", 400,
       "encoding"},
      {"a category out of range", "category", R"({"category":4,"offset":0,"limit":10})", "", 400, "field"},
      {"a page too long", "category", R"({"category":0,"offset":0,"limit":5001})", "", 400, "field"},
      {"an offset past 64 bits", "category", R"({"category":0,"offset":18446744073709551615,"limit":1})", "", 400,
       "field"},
      {"an unknown call", "delete-account", "{}", alice_, 404, "not_found"},
  };
  // Every case must leave the snapshot as it was, including the 200 answers: these are refusals by
  // the operation itself, such as amount_below_one or no_coin.
  for (const Case& c : cases) {
    const std::string before = snapshot();
    const Reply reply = post(c.name, c.body, c.token);
    EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body().dump();
    // A 200 reply carries an outcome; any other status carries an error.
    const std::string key = c.status == 200 ? "outcome" : "error";
    EXPECT_EQ(reply.body().value(key, "(none)"), c.answer) << c.what << ": " << reply.body().dump();
    if (c.message) {
      EXPECT_EQ(reply.body().value("message", ""), c.message) << c.what;
    }
    // Fails only when a non-200 reply has an empty or absent message.
    EXPECT_FALSE(reply.body().value("message", "").empty() && c.status != 200) << c.what << ": a refusal says why";
    EXPECT_EQ(snapshot(), before) << c.what;
  }
  const std::string before = snapshot();
  // transfer answers only POST: the same body sent as a GET gets 404 and changes nothing.
  EXPECT_EQ(post("transfer", pay_bob.dump(), alice_, 0, "GET").status, 404) << "only POST";
  EXPECT_EQ(snapshot(), before);
}

// The body names alice01 as account and sender, but bob's token decides who pays. bob0001 goes
// from 5 to 2 (2 sent plus the fee of 1), carol01 goes from 0 to 2, and alice01 keeps 10.
TEST_F(ServiceHttpTest, ANameInTheBodyNeverActsForAnotherMember) {
  const Reply reply = call(
      "transfer", {{"account", "alice01"}, {"sender", "alice01"}, {"recipient", "carol01"}, {"amount", "2"}}, bob_);
  EXPECT_EQ(reply.body().value("outcome", ""), "done");
  EXPECT_EQ(coins("alice01"), "10") << "the token's member paid, not the one named";
  EXPECT_EQ(coins("bob0001"), "2");
  EXPECT_EQ(coins("carol01"), "2");
}

// Five wrong guesses for carol01 fill the per-account limit of 5 in 600 s. The sixth, sent with
// the right password to instance 1, gets 429 with an error, a message and a positive Retry-After,
// because the count lives in the shared database. carol01's plain password is neither rehashed nor
// given a token, and bob's log-in still passes, since the address has used far fewer than its 40.
TEST_F(ServiceHttpTest, LogInBruteForceStopsAtTheLimit) {
  const std::string before = snapshot();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(call("log-in", {{"account", "carol01"}, {"password", "guess" + std::to_string(i) + "x"}})
                  .body()
                  .value("outcome", ""),
              "wrong_password");
  }
  // Past the limit even the right password is turned away, on every instance, until the window ends.
  const Reply limited = call("log-in", {{"account", "carol01"}, {"password", "secret3"}}, {}, 1);
  EXPECT_EQ(limited.status, 429);
  EXPECT_EQ(limited.body().value("error", ""), "rate_limited");
  EXPECT_FALSE(limited.body().value("message", "").empty());
  // An absent Retry-After becomes "0", so std::stoi does not throw and the check fails instead.
  EXPECT_GT(std::stoi(limited.retry_after.empty() ? "0" : limited.retry_after), 0);
  EXPECT_EQ(snapshot(), before);
  // Another account from the same address is not locked out by it.
  EXPECT_FALSE(log_in("bob0001", "secret2").empty());
}

TEST_F(ServiceHttpTest, RegistrationIsLimitedPerAddress) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(call("register", {{"account", "member" + std::to_string(i)}, {"password", "secret9"}}).status, 200);
  }
  const std::string before = snapshot();
  const Reply limited = call("register", {{"account", "member9"}, {"password", "secret9"}});
  EXPECT_EQ(limited.status, 429);
  EXPECT_FALSE(limited.retry_after.empty());
  EXPECT_EQ(snapshot(), before);
}

TEST_F(ServiceHttpTest, BehindATrustedProxyEachForwardedAddressIsLimitedOnItsOwn) {
  const auto register_from = [&](const std::string& account, const std::string& forwarded, int instance) {
    return post("register", json{{"account", account}, {"password", "secret9"}}.dump(), {}, instance, "POST", forwarded)
        .status;
  };
  // Instance 1 trusts 127.0.0.1 as its proxy: the address the proxy appended last counts.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(register_from("member" + std::to_string(i), "10.0.0.1", 1), 200);
  EXPECT_EQ(register_from("member3", "10.0.0.1", 1), 429);
  EXPECT_EQ(register_from("member4", "10.0.0.1, 10.0.0.2", 1), 200) << "the last address is the caller's";
  EXPECT_EQ(register_from("member5", "10.0.0.2, 10.0.0.1", 1), 429) << "an address the caller wrote first is ignored";
  // Instance 0 trusts no proxy: whatever the header says, the peer's own address counts.
  for (int i = 6; i < 9; ++i)
    EXPECT_EQ(register_from("member" + std::to_string(i), "10.0.0." + std::to_string(i), 0), 200);
  EXPECT_EQ(register_from("member9", "10.0.0.9", 0), 429);
}

// Each thread sends a transfer of 6 from alice01 to a different instance. With the fee, each costs
// 7 of her 10, so only one may go through. She ends with 3, and bob0001's gain (his coins less his
// starting 5) plus carol01's coins comes to 6.
TEST_F(ServiceHttpTest, ADoubleSpendOnTwoInstancesPaysOnce) {
  // Alice holds 10: either transfer of 6 (plus the fee) fits, both together do not.
  std::barrier start(2);
  Reply replies[2];
  std::thread spenders[2];
  const char* recipients[2] = {"bob0001", "carol01"};
  for (int i = 0; i < 2; ++i) {
    spenders[i] = std::thread([&, i] {
      // Both threads wait here, so the two requests leave together.
      start.arrive_and_wait();
      replies[i] = call("transfer", {{"recipient", recipients[i]}, {"amount", "6"}}, alice_, i);
    });
  }
  for (std::thread& spender : spenders) spender.join();
  const std::string first = replies[0].body().value("outcome", "");
  const std::string second = replies[1].body().value("outcome", "");
  EXPECT_TRUE((first == "done" && second == "insufficient_balance") ||
              (first == "insufficient_balance" && second == "done"))
      << first << " / " << second;
  EXPECT_EQ(coins("alice01"), "3");
  const int received = std::stoi(coins("bob0001")) - 5 + std::stoi(coins("carol01"));
  EXPECT_EQ(received, 6) << "one transfer of 6 arrived";
}

// alice's token came from instance 0 in SetUp. Instance 1 accepts it, and a log-out there makes
// instance 0 refuse it with 401, since tokens are kept in the shared database.
TEST_F(ServiceHttpTest, TheTokenServesEveryInstanceAndLogOutEndsItEverywhere) {
  EXPECT_EQ(call("member", json::object(), alice_, 1).status, 200);
  EXPECT_EQ(call("log-out", json::object(), alice_, 1).body().value("outcome", ""), "logged_out");
  EXPECT_EQ(call("member", json::object(), alice_, 0).status, 401);
}

// Makes one pass through every call on seeded data: a settings row, two resources in 精品资源
// (bob0001's from January, carol01's from February) and a site with 0 views.
TEST_F(ServiceHttpTest, EveryCallOnce) {
  ASSERT_TRUE(
      db_.run(gbk("INSERT INTO Quenbo盒子设置 (语句,公告,更新内容,下载地址,版本) VALUES "
                  "('0','欢迎','修复','https://example.org/u','1.8');")));
  ASSERT_TRUE(
      db_.run(gbk("INSERT INTO 精品资源 (ID,标题,更新时间,说明,地址) VALUES "
                  "('bob0001','资源甲','2024-01-01 10:00:00','说明甲','https://a.example'),"
                  "('carol01','资源乙','2024-02-01 10:00:00','说明乙','https://b.example');")));
  ASSERT_TRUE(db_.run(gbk("INSERT INTO Tallyx账号数据 (SID,PV,IP) VALUES ('Tallyx20240001','0','');")));
  ASSERT_TRUE(db_.run(gbk("INSERT INTO 统计状态 (SID,状态) VALUES ('Tallyx20240001','正常');")));

  const Reply settings = call("settings", json::object());
  EXPECT_EQ(settings.body().value("outcome", ""), "read");
  EXPECT_EQ(settings.body().value("announcement", ""), "欢迎");
  EXPECT_EQ(settings.body().value("download_url", ""), "https://example.org/u");

  // Category 0 counts both resources and lists carol01's February row first. Each row is an array
  // of ID, title, time, description and address.
  const Reply category = call("category", {{"category", 0}, {"offset", 0}, {"limit", 10}});
  EXPECT_EQ(category.body().value("count", -1), 2);
  ASSERT_EQ(category.body()["rows"].size(), 2u);
  EXPECT_EQ(category.body()["rows"][0],
            json({"carol01", "资源乙", "2024-02-01 10:00:00", "说明乙", "https://b.example"}))
      << "newest first";

  // reader_balance is alice's 10 before the open; afterwards she holds 9 and bob0001 holds 6.
  const Reply opened = call("open", {{"publisher", "bob0001"}}, alice_);
  EXPECT_EQ(opened.body().value("outcome", ""), "open");
  EXPECT_EQ(opened.body().value("reader_balance", ""), "10");
  EXPECT_EQ(coins("alice01"), "9");
  EXPECT_EQ(coins("bob0001"), "6");

  const Reply member = call("member", json::object(), alice_);
  EXPECT_EQ(member.body().value("coins", ""), "9");
  // The receipt column is read as GBK and converted, so the reply must carry the same text in
  // UTF-8.
  EXPECT_EQ(member.body().value("receipt", ""), utf8(db_.column("alice01", gbk("回执消息"))));

  // Sending 2 costs 3 with the fee: alice goes from 9 to 6, and carol01 from 0 to 2.
  const Reply transfer = call("transfer", {{"recipient", "carol01"}, {"amount", "2"}}, alice_);
  EXPECT_EQ(transfer.body().value("outcome", ""), "done");
  EXPECT_EQ(transfer.body().value("message", ""), "转账成功\r\n温馨提示：Quenbo币以后将支持商城物品购买啦！敬请期待");
  EXPECT_EQ(coins("alice01"), "6");
  EXPECT_EQ(coins("carol01"), "2");

  const json proposal = {
      {"title", "新资源"}, {"description", "一段说明"}, {"address", "https://c.example"}, {"category", "软件辅助"}};
  // The proposal is stored under alice01 with its title and category. A second proposal is refused
  // while the first waits.
  EXPECT_EQ(call("submit", proposal, alice_).body().value("outcome", ""), "submitted");
  EXPECT_EQ(utf8(db_.value(gbk("SELECT CONCAT(ID,'/',标题,'/',分类) FROM 投稿审核"))), "alice01/新资源/软件辅助");
  const Reply again = call("submit", proposal, alice_);
  EXPECT_EQ(again.body().value("outcome", ""), "failed");
  EXPECT_EQ(again.body().value("message", ""), "你有一条投稿正在审核中，请耐心等待！");

  // An account name made of Chinese characters registers and can then log in.
  const Reply registered = call("register", {{"account", "新会员甲乙"}, {"password", "secret9"}});
  EXPECT_EQ(registered.body().value("outcome", ""), "registered");
  EXPECT_EQ(registered.body().value("message", ""), "账号注册成功");
  EXPECT_FALSE(log_in("新会员甲乙", "secret9").empty());

  // The visit answers with the site id and raises the view count from 0 to 1.
  EXPECT_EQ(call("visit", {{"site_id", "Tallyx20240001"}}).body().value("site_id", ""), "Tallyx20240001");
  EXPECT_EQ(db_.value(gbk("SELECT PV FROM Tallyx账号数据")), "1");

  EXPECT_EQ(call("log-out", json::object(), alice_).body().value("outcome", ""), "logged_out");
  EXPECT_EQ(call("member", json::object(), alice_).status, 401);
}

// The program itself: started with a configuration file, it serves, logs one line per request
// without a password or a token in it, and ends cleanly on SIGTERM.
TEST_F(ServiceHttpTest, TheProgramLogsRequestsWithoutSecretsAndStopsOnSigterm) {
  // A directory named with the process id, under the test's temporary directory, holds the
  // configuration and the log.
  const std::string dir = ::testing::TempDir() + "service-" + std::to_string(getpid());
  ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
  const service::ServiceConfig config = db_.config();
  const std::string conf = dir + "/service.conf", log = dir + "/service.log";
  // The file repeats the certificate, key and database values of db_.config(), with port 0. Pool
  // and limit keys are left to their defaults.
  std::ofstream(conf) << "port = 0\ncertificate = " << config.certificate_file
                      << "\nprivate_key = " << config.private_key_file << "\ndatabase_hosts = " << config.database.host
                      << "\ndatabase_port = " << config.database.port << "\ndatabase_user = " << config.database.user
                      << "\ndatabase_password = " << config.database.password
                      << "\ndatabase_name = " << config.database.database << "\n";
  // The child sends its standard error to the log file and replaces itself with the service
  // program. If either step fails it leaves with _exit(127), which skips the parent's exit
  // handlers and buffered output.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (!freopen(log.c_str(), "w", stderr)) _exit(127);
    execl(QUENBO_SERVICE_PROGRAM, QUENBO_SERVICE_PROGRAM, conf.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto read_log = [&] {
    std::ostringstream text;
    text << std::ifstream(log).rdbuf();
    return text.str();
  };
  int port = 0;
  // Polls the log up to 100 times, 100 ms apart, for the listening line; the port follows its
  // 31-character prefix.
  for (int i = 0; i < 100 && port == 0; ++i) {
    const std::string text = read_log();
    const auto at = text.find("listening on https://127.0.0.1:");
    if (at != std::string::npos) port = std::atoi(text.c_str() + at + 31);
    if (port == 0) usleep(100 * 1000);
  }
  ASSERT_GT(port, 0) << read_log();

  httplib::SSLClient client("127.0.0.1", port);
  client.set_ca_cert_path(service_test::test_certificate().ca.c_str());
  client.enable_server_certificate_verification(true);
  // A log-in and then a member call, so that both a password and a token pass the logger.
  const auto logged_in = client.Post("/v1/log-in", R"({"account":"bob0001","password":"secret2"})", "application/json");
  ASSERT_TRUE(logged_in);
  const std::string token = json::parse(logged_in->body).value("token", "");
  ASSERT_FALSE(token.empty());
  const auto member = client.Post("/v1/member", {{"Authorization", "Bearer " + token}}, "{}", "application/json");
  ASSERT_TRUE(member);
  EXPECT_EQ(member->status, 200);

  // SIGTERM must end the program with exit status 0.
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  int status = -1;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The log must hold a line for each request with its method, path and status. It must not
  // contain bob's password, the token or the database password.
  const std::string text = read_log();
  EXPECT_NE(text.find("POST /v1/log-in 200 "), std::string::npos) << text;
  EXPECT_NE(text.find("POST /v1/member 200 "), std::string::npos) << text;
  EXPECT_EQ(text.find("secret2"), std::string::npos) << text;
  EXPECT_EQ(text.find(token), std::string::npos) << text;
  EXPECT_EQ(text.find(config.database.password), std::string::npos) << text;
}

}  // namespace
