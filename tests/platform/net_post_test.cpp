// HTTP POST over TLS against a loopback HTTPS server whose certificate a test authority issued:
// what the server receives, which authorities are trusted, and how failures are told apart.
#include "platform/net.h"

#include "http_test_server.h"
#include "tls_test_server.h"

#include <gtest/gtest.h>

#include <chrono>

using platform::net::http_post;
using platform::net::HttpError;
using platform::net::HttpPostOptions;
using test_support::PostReply;
using test_support::test_authorities;
using test_support::TlsTestServer;

namespace {

class NetPostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An assertion failing here ends SetUp, so the test body does not run against a server that is
    // not listening or an authority that was never made.
    ASSERT_TRUE(test_authorities().made) << "openssl could not make the test authorities";
    ASSERT_TRUE(server_.listening());
    // Every test can post to /v1/transfer; a test adds its own paths with further serve calls on
    // the same server.
    server_.serve("/v1/transfer", {.status = 200, .body = R"({"outcome":"done"})"});
  }
  // Only ca_pem is set, so the call trusts the test authority and every other option keeps its
  // default.
  HttpPostOptions trusting_test_ca() const { return {.ca_pem = test_authorities().ca_pem}; }
  TlsTestServer server_;
};

TEST_F(NetPostTest, BodyHeadersAndAnswerCrossTheWireAsGiven) {
  HttpPostOptions options = trusting_test_ca();
  options.header_block = "Authorization: Bearer abc123";
  // The recipient holds non-ASCII bytes, so the comparison with the server's copy below shows the
  // body went out unaltered, not re-encoded.
  const std::string body = "{\"recipient\":\"\xE5\xBC\xA0\",\"amount\":\"5\"}";
  const auto result = http_post(server_.url("/v1/transfer"), body, options);
  ASSERT_EQ(result.error, HttpError::none) << describe(result.error);
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body, R"({"outcome":"done"})");
  EXPECT_TRUE(result.request_sent);
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/v1/transfer");
  EXPECT_EQ(requests[0].authorization, "Bearer abc123");
  // The options never name a content type, so http_post supplies application/json itself.
  EXPECT_EQ(requests[0].content_type, "application/json");
  EXPECT_EQ(requests[0].body, body);
}

TEST_F(NetPostTest, RefusalStatusAndBodyReachTheCaller) {
  // A refusal from the server is still a completed exchange: error stays none and the status and
  // body are passed through.
  server_.serve("/v1/member", {.status = 401, .body = R"({"error":"token","message":"x"})"});
  const auto result = http_post(server_.url("/v1/member"), "{}", trusting_test_ca());
  ASSERT_EQ(result.error, HttpError::none);
  EXPECT_EQ(result.status, 401);
  EXPECT_EQ(result.body, R"({"error":"token","message":"x"})");
}

// Only a certificate chaining to a trusted authority is accepted; a refused handshake sends
// nothing, so the call may go to another server.
TEST_F(NetPostTest, OnlyTheTrustedAuthorityIsAccepted) {
  struct Case {
    const char* name;
    std::string ca_pem;
    HttpError expected;
  };
  const Case cases[] = {{"the issuing authority", test_authorities().ca_pem, HttpError::none},
                        {"another authority", test_authorities().other_ca_pem, HttpError::tls_failed},
                        {"the system's authorities", "", HttpError::tls_failed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing per case makes the count checked below belong to this case alone.
    server_.clear_requests();
    const auto result = http_post(server_.url("/v1/transfer"), "{}", {.ca_pem = c.ca_pem});
    EXPECT_EQ(result.error, c.expected) << describe(result.error);
    const bool reached = c.expected == HttpError::none;
    EXPECT_EQ(result.request_sent, reached);
    EXPECT_EQ(server_.requests().size(), reached ? 1u : 0u);
  }
}

TEST_F(NetPostTest, PlainHttpIsRefusedWhereHttpsIsRequired) {
  // Constructed with false, the server speaks plain HTTP, and url gives an http address.
  TlsTestServer plain(false);
  ASSERT_TRUE(plain.listening());
  plain.serve("/v1/settings", PostReply{});
  // An http address is refused before any connection.
  auto result = http_post(plain.url("/v1/settings"), "{}", trusting_test_ca());
  EXPECT_EQ(result.error, HttpError::not_secure);
  EXPECT_FALSE(result.request_sent);
  // A plain server behind an https address fails the handshake.
  const std::string https_to_plain = "https://127.0.0.1:" + std::to_string(plain.port()) + "/v1/settings";
  result = http_post(https_to_plain, "{}", trusting_test_ca());
  EXPECT_EQ(result.error, HttpError::tls_failed);
  EXPECT_TRUE(plain.requests().empty());
  // Allowed explicitly, plain http works.
  result = http_post(plain.url("/v1/settings"), "{}", {.require_https = false});
  EXPECT_EQ(result.error, HttpError::none);
  EXPECT_EQ(result.status, 200);
}

TEST_F(NetPostTest, FailuresAndTimeOutsAreToldApart) {
  // The 2000 ms delay outlasts the 500 ms total time-out set in quick below.
  server_.serve("/v1/slow", {.delay_ms = 2000});
  test_support::HungPort hung;
  const std::string closed = "https://127.0.0.1:" + std::to_string(test_support::HttpTestServer::closed_port());
  const std::string hung_url = "https://127.0.0.1:" + std::to_string(hung.port()) + "/v1/settings";
  struct Case {
    std::string url;
    HttpPostOptions options;
    HttpError expected;
    bool sent;
  };
  HttpPostOptions quick = trusting_test_ca();
  quick.connect_timeout_ms = 300;
  quick.total_timeout_ms = 500;
  // Only the slow case counts as sent: its request went out and the answer came too late. The
  // others fail before or during connecting, or on parsing the address.
  const Case cases[] = {{closed + "/v1/settings", quick, HttpError::refused, false},
                        {hung_url, quick, HttpError::timed_out, false},
                        {server_.url("/v1/slow"), quick, HttpError::timed_out, true},
                        {"ftp://127.0.0.1/v1/settings", quick, HttpError::bad_url, false},
                        {"not an address", quick, HttpError::bad_url, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const auto start = std::chrono::steady_clock::now();
    const auto result = http_post(c.url, "{}", c.options);
    EXPECT_EQ(result.error, c.expected) << describe(result.error);
    EXPECT_EQ(result.request_sent, c.sent);
    // The 1500 ms bound is well above the 300 and 500 ms time-outs but below the 2000 ms delay, so
    // a call that waited the delay out fails here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  }
}

TEST_F(NetPostTest, AnAnswerPastTheLimitIsAFailure) {
  // 5000 bytes against a 4096 limit gives failed, not a 4096-byte partial answer.
  server_.serve("/v1/big", {.body = std::string(5000, 'x')});
  HttpPostOptions options = trusting_test_ca();
  options.max_body = 4096;
  EXPECT_EQ(http_post(server_.url("/v1/big"), "{}", options).error, HttpError::failed);
}

}  // namespace
