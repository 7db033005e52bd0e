// The community service's client against a fake service on loopback HTTPS that answers canned
// protocol bodies: what each call sends (path, token, body), how each outcome and text comes
// back to the program, and what happens when an instance does not answer.
#include "community/service_community.h"
#include "community/database_address.h"
#include "community/outcome_names.h"
#include "community/server_failure.h"
#include "http_test_server.h"
#include "platform/text.h"
#include "tls_test_server.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>

using namespace community;
using json = nlohmann::json;
using test_support::PostRecord;
using test_support::PostReply;
using test_support::test_authorities;
using test_support::TlsTestServer;

namespace {

std::string utf8(std::string_view gbk) { return platform::text::gbk_to_utf8(gbk); }

// A 200 answer with the outcome's name, the text (GBK here, UTF-8 on the wire) and more fields.
PostReply outcome_reply(std::string_view name, std::string_view text, json fields = json::object()) {
  fields["outcome"] = std::string(name);
  fields["message"] = utf8(text);
  return {.status = 200, .body = fields.dump()};
}

PostReply refusal(int status, std::string_view code, std::string_view text) {
  return {.status = status, .body = json{{"error", std::string(code)}, {"message", utf8(text)}}.dump()};
}

std::string closed_url() { return "https://127.0.0.1:" + std::to_string(test_support::HttpTestServer::closed_port()); }

class ServiceCommunityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_authorities().made) << "openssl could not make the test authorities";
    ASSERT_TRUE(server_.listening());
  }

  ServiceAddress address(std::vector<std::string> urls) const {
    return {.urls = std::move(urls),
            .ca_pem = test_authorities().ca_pem,
            .connect_timeout_ms = 1000,
            .total_timeout_ms = 1500};
  }

  // Logged in as 张三 with token "tok-1".
  void log_in() {
    server_.serve("/v1/log-in", outcome_reply("logged_in", "", {{"token", "tok-1"}, {"expires_in", 3600}}));
    ASSERT_EQ(community_.log_in("张三abc", "secret1").outcome, LogInOutcome::logged_in);
  }

  json last_body() const { return json::parse(server_.requests().back().body); }

  TlsTestServer server_;
  ServiceCommunity community_{address({server_.url()}), 0};
};

// Every call's path, token and body; texts go out as UTF-8 and the member is always the
// token's, never named in the body.
TEST_F(ServiceCommunityTest, EachCallSendsItsPathTokenAndBody) {
  log_in();
  for (const char* path : {"/v1/settings", "/v1/visit", "/v1/category", "/v1/open", "/v1/member", "/v1/register",
                           "/v1/transfer", "/v1/submit"}) {
    server_.serve(path, {.status = 200, .body = "{}"});
  }
  std::string balance;
  SettingsRow settings;
  MemberTexts texts;
  struct Case {
    const char* path;
    std::function<void()> act;
    bool token;
    json body;
  };
  const Case cases[] = {
      {"/v1/log-in", [&] { log_in(); }, false, {{"account", utf8("张三abc")}, {"password", "secret1"}}},
      {"/v1/settings", [&] { community_.read_settings(settings); }, false, json::object()},
      {"/v1/visit", [&] { community_.count_visit("Tallyx20241021"); }, false, {{"site_id", "Tallyx20241021"}}},
      {"/v1/category",
       [&] { community_.list_category(sql::Category::software_tools); },
       false,
       {{"category", 2}, {"offset", 0}, {"limit", 5000}}},
      {"/v1/open",
       [&] { community_.pay_for_opening("张三abc", "李四def", balance); },
       true,
       {{"publisher", utf8("李四def")}}},
      {"/v1/open",
       [&] { community_.pay_for_opening("", "李四def", balance); },
       false,
       {{"publisher", utf8("李四def")}}},
      {"/v1/member", [&] { community_.read_member_texts("张三abc", texts); }, true, json::object()},
      {"/v1/register",
       [&] { community_.register_account("王五ghi", "pass99"); },
       false,
       {{"account", utf8("王五ghi")}, {"password", "pass99"}}},
      {"/v1/transfer",
       [&] { community_.transfer("张三abc", "李四def", "12"); },
       true,
       {{"recipient", utf8("李四def")}, {"amount", "12"}}},
      {"/v1/submit",
       [&] {
         community_.submit("张三abc", {"标题", "说明文字", "http://x/y", "软件工具"});
       },
       true,
       {{"title", utf8("标题")},
        {"description", utf8("说明文字")},
        {"address", "http://x/y"},
        {"category", utf8("软件工具")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    server_.clear_requests();
    c.act();
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, c.path);
    EXPECT_EQ(requests[0].authorization, c.token ? "Bearer tok-1" : "");
    EXPECT_EQ(requests[0].content_type, "application/json");
    EXPECT_EQ(json::parse(requests[0].body), c.body);
  }
}

// Every enumerator of every outcome comes back as itself, with the service's text (GBK again).
TEST_F(ServiceCommunityTest, EveryOutcomeAndTextComesBackAsTheServiceSaidIt) {
  log_in();
  const std::string text = "该资源发布者的Quenbo币已达上限";
  for (auto outcome :
       {TransferOutcome::amount_not_whole, TransferOutcome::amount_below_one, TransferOutcome::insufficient_balance,
        TransferOutcome::to_self, TransferOutcome::no_such_recipient, TransferOutcome::silent_failure,
        TransferOutcome::server_failure, TransferOutcome::failed, TransferOutcome::unconfirmed,
        TransferOutcome::done}) {
    server_.serve("/v1/transfer", outcome_reply(outcome_name(outcome), text));
    const TransferResult result = community_.transfer("张三abc", "李四def", "3");
    EXPECT_EQ(result.outcome, outcome) << outcome_name(outcome);
    EXPECT_EQ(result.message, text);
  }
  for (auto outcome : {OpeningOutcome::open, OpeningOutcome::no_coin, OpeningOutcome::publisher_at_limit,
                       OpeningOutcome::server_failure}) {
    server_.serve("/v1/open", outcome_reply(outcome_name(outcome), text, {{"reader_balance", "41"}}));
    std::string balance = "42";
    const OpeningResult result = community_.pay_for_opening("张三abc", "李四def", balance);
    EXPECT_EQ(result.outcome, outcome) << outcome_name(outcome);
    EXPECT_EQ(result.message, text);
    EXPECT_EQ(balance, "41");
  }
  for (auto outcome : {SubmissionOutcome::not_filled_in, SubmissionOutcome::submitted, SubmissionOutcome::unconfirmed,
                       SubmissionOutcome::failed}) {
    server_.serve("/v1/submit", outcome_reply(outcome_name(outcome), text));
    const SubmissionResult result = community_.submit("张三abc", {"标题", "说明文字", "a", "b"});
    EXPECT_EQ(result.outcome, outcome) << outcome_name(outcome);
    EXPECT_EQ(result.message, text);
  }
  for (auto outcome :
       {RegistrationOutcome::too_short, RegistrationOutcome::server_failure, RegistrationOutcome::already_registered,
        RegistrationOutcome::refused, RegistrationOutcome::registered}) {
    server_.serve("/v1/register", outcome_reply(outcome_name(outcome), text));
    const RegistrationResult result = community_.register_account("王五ghi", "pass99");
    EXPECT_EQ(result.outcome, outcome) << outcome_name(outcome);
    EXPECT_EQ(result.message, text);
  }
  for (auto outcome : {LogInOutcome::too_short, LogInOutcome::server_failure, LogInOutcome::no_such_account,
                       LogInOutcome::wrong_password, LogInOutcome::banned}) {
    server_.serve("/v1/log-in", outcome_reply(outcome_name(outcome), text));
    const LogInResult result = community_.log_in("张三abc", "secret1");
    EXPECT_EQ(result.outcome, outcome) << outcome_name(outcome);
    EXPECT_EQ(result.message, text);
  }
}

TEST_F(ServiceCommunityTest, SettingsAndMemberTextsAreReadFromTheirFields) {
  server_.serve("/v1/settings", outcome_reply("read", "",
                                              {{"latest_version", "1.8"},
                                               {"announcement", utf8("欢迎")},
                                               {"update_notes", utf8("修复")},
                                               {"download_url", "http://h/new.exe"}}));
  SettingsRow settings{"1.7", "旧", "", ""};
  ASSERT_EQ(community_.read_settings(settings), SettingsOutcome::read);
  EXPECT_EQ(settings.latest_version, "1.8");
  EXPECT_EQ(settings.announcement, "欢迎");
  EXPECT_EQ(settings.update_notes, "修复");
  EXPECT_EQ(settings.download_url, "http://h/new.exe");
  // Not read: the row stays as it was.
  for (auto [reply, expected] :
       {std::pair{outcome_reply("unreadable", ""), SettingsOutcome::unreadable},
        std::pair{refusal(503, "unreachable", server_unreachable_text), SettingsOutcome::unreachable}}) {
    server_.serve("/v1/settings", reply);
    SettingsRow kept{"1.7", "", "", ""};
    EXPECT_EQ(community_.read_settings(kept), expected);
    EXPECT_EQ(kept.latest_version, "1.7");
  }

  MemberTexts texts{"5", "1", "旧消息"};
  EXPECT_FALSE(community_.read_member_texts("张三abc", texts).read) << "no token: no member to read";
  log_in();
  server_.serve("/v1/member",
                {.body = json{{"coins", "17"}, {"submissions", "2"}, {"receipt", utf8("收到转账")}}.dump()});
  ASSERT_TRUE(community_.read_member_texts("张三abc", texts).read);
  EXPECT_EQ(texts.coins, "17");
  EXPECT_EQ(texts.receipt, "收到转账");
  server_.serve("/v1/member", refusal(401, "token", "登录已失效，请重新登录"));
  EXPECT_FALSE(community_.read_member_texts("张三abc", texts).read);
  EXPECT_EQ(texts.coins, "17");
}

// A refusal's own message is the member's failure text; an answer that is no protocol body, or a
// log-in without a token, is a failure too, never a success.
TEST_F(ServiceCommunityTest, RefusalsAndBrokenAnswersAreFailuresWithTheirText) {
  log_in();
  server_.serve("/v1/transfer", refusal(401, "token", "登录已失效，请重新登录"));
  TransferResult transfer = community_.transfer("张三abc", "李四def", "3");
  EXPECT_EQ(transfer.outcome, TransferOutcome::server_failure);
  EXPECT_EQ(transfer.message, "登录已失效，请重新登录");

  server_.serve("/v1/category", refusal(503, "busy", "服务器繁忙，请稍后重试"));
  CategoryListing listing = community_.list_category(sql::Category::featured);
  EXPECT_FALSE(listing.listed);
  EXPECT_EQ(listing.failure, "服务器繁忙，请稍后重试");

  server_.serve("/v1/submit", {.status = 429, .body = R"({"error":"rate_limited"})"});
  SubmissionResult submission = community_.submit("张三abc", {"标题", "说明文字", "a", "b"});
  EXPECT_EQ(submission.outcome, SubmissionOutcome::failed);
  EXPECT_EQ(submission.message, "服务器拒绝了该操作（rate_limited）");

  server_.serve("/v1/register", {.status = 200, .body = R"({"outcome":"no_such_outcome","message":""})"});
  EXPECT_EQ(community_.register_account("王五ghi", "pass99").outcome, RegistrationOutcome::server_failure);
  server_.serve("/v1/log-in", outcome_reply("logged_in", ""));
  EXPECT_EQ(community_.log_in("张三abc", "secret1").outcome, LogInOutcome::server_failure);
  server_.serve("/v1/transfer", {.status = 200, .body = "<html>proxy error</html>"});
  EXPECT_EQ(community_.transfer("张三abc", "李四def", "3").outcome, TransferOutcome::unconfirmed);
  // A proxy's own error page: its instance may have carried the call out before it died.
  server_.serve("/v1/transfer", {.status = 502, .body = "<html>502 Bad Gateway</html>"});
  EXPECT_EQ(community_.transfer("张三abc", "李四def", "3").outcome, TransferOutcome::unconfirmed);
}

// No instance answers: every operation tells the member what the direct mode tells him when the
// database cannot be reached.
TEST_F(ServiceCommunityTest, AnUnreachableServiceGivesTheUnreachableText) {
  ServiceCommunity community(address({closed_url(), closed_url()}), 0);
  const std::string unreachable(server_unreachable_text);
  EXPECT_EQ(community.log_in("张三abc", "secret1").message, unreachable);
  EXPECT_EQ(community.register_account("张三abc", "secret1").message, unreachable);
  const TransferResult transfer = community.transfer("张三abc", "李四def", "3");
  EXPECT_EQ(transfer.outcome, TransferOutcome::server_failure);
  EXPECT_EQ(transfer.message, unreachable);
  const SubmissionResult submission = community.submit("张三abc", {"标题", "说明文字", "a", "b"});
  EXPECT_EQ(submission.outcome, SubmissionOutcome::failed);
  EXPECT_EQ(submission.message, unreachable);
  std::string balance = "3";
  EXPECT_EQ(community.pay_for_opening("张三abc", "李四def", balance).message, unreachable);
  EXPECT_EQ(community.list_category(sql::Category::offers).failure, unreachable);
  SettingsRow settings;
  EXPECT_EQ(community.read_settings(settings), SettingsOutcome::unreachable);
  EXPECT_EQ(community.count_visit("Tallyx20241021"), "Tallyx20241021");
  // The official account's resources open without the service.
  EXPECT_EQ(community.pay_for_opening("张三abc", "quenbo", balance).outcome, OpeningOutcome::open);
}

// A call no instance saw goes on to the next address, which is kept; a call whose answer was
// lost is never sent again, and the member is told it may have been carried out.
TEST_F(ServiceCommunityTest, FailsOverOnlyWhenTheCallSurelyWentNowhere) {
  TlsTestServer second;
  ASSERT_TRUE(second.listening());
  second.serve("/v1/register", outcome_reply("registered", "账号注册成功"));
  ServiceCommunity community(address({closed_url(), second.url(), server_.url()}), 0);
  EXPECT_EQ(community.register_account("王五ghi", "pass99").outcome, RegistrationOutcome::registered);
  EXPECT_EQ(community.current_address(), 1u);
  EXPECT_EQ(second.requests().size(), 1u);

  // The second instance takes the transfer but never answers in time.
  second.serve("/v1/transfer", {.delay_ms = 2500});
  server_.serve("/v1/transfer", outcome_reply("done", ""));
  const TransferResult transfer = community.transfer("张三abc", "李四def", "3");
  EXPECT_EQ(transfer.outcome, TransferOutcome::unconfirmed);
  EXPECT_EQ(transfer.message, transfer_message(TransferOutcome::unconfirmed, 0));
  EXPECT_TRUE(server_.requests().empty()) << "a transfer that may have been made was sent again";

  second.serve("/v1/submit", {.delay_ms = 2500});
  EXPECT_EQ(community.submit("张三abc", {"标题", "说明文字", "a", "b"}).outcome, SubmissionOutcome::unconfirmed);

  // A refusal comes from an instance that was reached: no other is asked.
  second.serve("/v1/register", refusal(503, "unreachable", server_unreachable_text));
  EXPECT_EQ(community.register_account("王五ghi", "pass99").outcome, RegistrationOutcome::server_failure);
  EXPECT_TRUE(server_.requests().empty());
}

// Members spread over the instances: each program starts at a random address.
TEST_F(ServiceCommunityTest, ProgramsStartAtARandomAddress) {
  TlsTestServer second;
  ASSERT_TRUE(second.listening());
  server_.serve("/v1/settings", outcome_reply("unreadable", ""));
  second.serve("/v1/settings", outcome_reply("unreadable", ""));
  std::set<std::size_t> starts;
  for (int program = 0; program < 40; ++program) {
    ServiceCommunity community(address({server_.url(), second.url()}));
    starts.insert(community.current_address());
    SettingsRow settings;
    community.read_settings(settings);
  }
  EXPECT_EQ(starts.size(), 2u);
  EXPECT_FALSE(server_.requests().empty());
  EXPECT_FALSE(second.requests().empty());
  EXPECT_EQ(server_.requests().size() + second.requests().size(), 40u);
}

// The rows come page by page as the reader goes on, each page asked for only when the rows
// before it have been read; past the last row the cells keep the last row's texts.
constexpr int kRows = 5003;

TEST_F(ServiceCommunityTest, CategoryRowsArePagedAsTheyAreRead) {
  server_.serve("/v1/category", [](const PostRecord& request) {
    const json asked = json::parse(request.body);
    const int offset = asked["offset"].get<int>();
    json rows = json::array();
    for (int i = offset; i < std::min(kRows, offset + asked["limit"].get<int>()); ++i) {
      rows.push_back({"member" + std::to_string(i), utf8("标题") + std::to_string(i), "2024-10-21", "", "http://x"});
    }
    return PostReply{.body = json{{"count", kRows}, {"rows", rows}}.dump()};
  });
  CategoryListing listing = community_.list_category(sql::Category::source_code);
  ASSERT_TRUE(listing.listed);
  EXPECT_EQ(listing.count, kRows);
  ResourceCells cells;
  for (int i = 0; i < 5000; ++i) listing.read_next(cells);
  EXPECT_EQ(cells[1], "标题4999");
  EXPECT_EQ(server_.requests().size(), 1u);
  listing.read_next(cells);
  EXPECT_EQ(cells[0], "member5000");
  ASSERT_EQ(server_.requests().size(), 2u);
  EXPECT_EQ(json::parse(server_.requests()[1].body)["offset"], 5000);
  for (int i = 5001; i < kRows + 3; ++i) listing.read_next(cells);
  EXPECT_EQ(cells[0], "member5002");
  EXPECT_EQ(server_.requests().size(), 2u);
}

// Start-up's remainder, when the service could not be reached at start, runs once the service
// answers an action.
TEST_F(ServiceCommunityTest, TheLateStartRunsOnceTheServiceAnswers) {
  int late_starts = 0;
  ServiceCommunity down(address({closed_url()}), 0);
  down.set_late_start([&] { ++late_starts; });
  down.reach();
  EXPECT_EQ(late_starts, 0);
  community_.set_late_start([&] { ++late_starts; });
  server_.serve("/v1/settings", outcome_reply("unreadable", ""));
  community_.reach();
  EXPECT_EQ(late_starts, 1);
  community_.reach();
  SettingsRow settings;
  community_.read_settings(settings);
  EXPECT_EQ(late_starts, 1);
}

TEST(ServiceAddressTest, ListsAreSplitIntoAddresses) {
  EXPECT_EQ(parse_service_urls(" https://a:1/ , ,https://b:2"),
            (std::vector<std::string>{"https://a:1", "https://b:2"}));
  EXPECT_TRUE(parse_service_urls("").empty());
}

// The database's hosts are tried from a chosen entry on, wrapping round.
TEST(DatabaseHostsTest, HostListsStartAtTheChosenEntry) {
  struct Case {
    const char* hosts;
    std::size_t first;
    const char* expected;
  };
  const Case cases[] = {{"a:1,b:2,c", 0, "a:1,b:2,c"},  {"a:1,b:2,c", 1, "b:2,c,a:1"}, {"a:1,b:2,c", 5, "c,a:1,b:2"},
                        {" a:1 , ,b:2,", 1, "b:2,a:1"}, {"127.0.0.1", 3, "127.0.0.1"}, {",", 1, ","},
                        {" , a:1 ,", 1, " , a:1 ,"}};
  for (const Case& c : cases) EXPECT_EQ(hosts_from(c.hosts, c.first), c.expected) << c.hosts << " from " << c.first;
}

}  // namespace
