/*
 * Tests the visit counter and its text_between helper against a scratch database and a local HTTP
 * page that reports the caller's address. Each CountVisit test seeds one site row and one state
 * row, sets the page's reply, runs VisitCounter::count, then reads back the view count and the
 * address log. The fixture pins the local date to 21 September so logged dates are fixed, and
 * points the address lookup at the test server's /ip path. The cases show the page is asked only
 * when a database connection exists and the site's state is exactly the normal value.
 */
#include "community/visit_stats.h"

#include "community/statements.h"
#include "http_test_server.h"
#include "platform/services.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

using community::text_between;
using test_support::HttpReply;
using test_support::ScratchDatabase;

// Each case gives the text, the left and right markers and the expected part. A right marker
// before the left one, missing markers, or nothing between them all yield an empty string. The
// "#引号" case expects the first double-quoted value.
TEST(TextBetween, Cases) {
  struct Case {
    const char* text;
    const char* left;
    const char* right;
    const char* expected;
  } cases[] = {
      {"a[b]c", "[", "]", "b"},      {"a]b[c", "[", "]", ""}, {"x=\"one\" y=\"two\"", "#引号", "#引号", "one"},
      {"no brackets", "[", "]", ""}, {"[]", "[", "]", ""},    {"您的IP是：[1.2.3.4] 来自：本地", "[", "]", "1.2.3.4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(text_between(c.text, c.left, c.right), c.expected);
  }
  // The fourth argument is a start offset: starting at 3 skips "[a]" and finds "b".
  EXPECT_EQ(text_between("[a] [b]", "[", "]", 3), "b");
  // The fifth argument makes the markers match regardless of case, so "<b>" finds "<B>". Without
  // it the same text gives an empty result.
  EXPECT_EQ(text_between("<B>x</b>", "<b>", "</b>", 0, true), "x");
  EXPECT_EQ(text_between("<B>x</b>", "<b>", "</b>"), "");
}

class CountVisit : public ::testing::Test {
 protected:
  static constexpr const char* kSite = "Tallyx12345678";

  void SetUp() override {
    ASSERT_TRUE(db_.ok()) << db_.error();
    ASSERT_TRUE(page_.listening());
    // Pinning the date makes every logged address carry '9月21'. TearDown clears the pin so other
    // tests see the real date.
    platform::services::testing::set_local_date(platform::services::LocalDate{2026, 9, 21});
    settings_.database = {db_.server().host, db_.server().user, db_.server().password, db_.name(), db_.server().port};
    settings_.ip_page_url = page_.url("/ip");
  }
  void TearDown() override { platform::services::testing::set_local_date(std::nullopt); }

  // Seeds the two rows the counter reads, both keyed by kSite: the stored view count with the
  // stored address, and the site's state.
  void site(const char* pv, const char* ip, const char* state) {
    ASSERT_TRUE(db_.run(std::string("INSERT INTO Tallyx账号数据 (SID, PV, IP) VALUES ('") + kSite + "','" + pv + "','" +
                        ip +
                        "');\n"
                        "INSERT INTO 统计状态 (SID, 状态) VALUES ('" +
                        kSite + "','" + state + "');\n"))
        << db_.error();
  }
  void page_shows(const std::string& address) {
    HttpReply reply;
    // The address sits between square brackets, the markers the counter's lookup searches for.
    reply.body = "<html>您的IP是：[" + address + "] 来自：本地</html>";
    page_.serve("/ip", reply);
  }
  std::string pv() { return db_.value("SELECT PV FROM Tallyx账号数据"); }
  // Joins every logged row as SID|IP|date, separated by commas. An empty result means no row was
  // logged.
  std::string logged() { return db_.value("SELECT GROUP_CONCAT(CONCAT(SID,'|',IP,'|',日期)) FROM TallyxIP数据库"); }

  ScratchDatabase db_;
  test_support::HttpTestServer page_;
  community::VisitCounterSettings settings_;
};

TEST_F(CountVisit, CountsTheViewAndLogsANewAddressWithTheDate) {
  site("41", "1.2.3.4", "正常");
  page_shows("5.6.7.8");
  EXPECT_EQ(community::VisitCounter(settings_).count(kSite), kSite);
  EXPECT_EQ(pv(), "42");
  EXPECT_EQ(logged(), std::string(kSite) + "|5.6.7.8|9月21");
  ASSERT_EQ(page_.requests().size(), 1u);
  // The page must be asked exactly once, with an HTTP/1.0 GET of /ip.
  EXPECT_EQ(page_.last_request().rfind("GET /ip HTTP/1.0\r\n", 0), 0u) << page_.last_request();
}

TEST_F(CountVisit, TheStoredAddressIsNotLoggedAgain) {
  site("41", "1.2.3.4", "正常");
  page_shows("1.2.3.4");
  community::VisitCounter(settings_).count(kSite);
  EXPECT_EQ(pv(), "42");
  EXPECT_EQ(logged(), "");
}

TEST_F(CountVisit, ACounterAtTheLargestNumberStaysWhereItIs) {
  // The first value is the largest signed 64-bit integer and the second is beyond it. In both
  // cases the stored count must come back unchanged while the new address is still logged.
  for (const char* views : {"9223372036854775807", "99999999999999999999"}) {
    SCOPED_TRACE(views);
    db_.run("DELETE FROM Tallyx账号数据;\nDELETE FROM 统计状态;\nDELETE FROM TallyxIP数据库;\n");
    site(views, "1.2.3.4", "正常");
    page_shows("5.6.7.8");
    community::VisitCounter(settings_).count(kSite);
    EXPECT_EQ(pv(), views);
    EXPECT_EQ(logged(), std::string(kSite) + "|5.6.7.8|9月21");  // the address is still logged
  }
}

TEST_F(CountVisit, OnlyTheNormalStateCounts) {
  // A stopped state, an empty state and the normal value with a trailing space are all not normal.
  // The count stays at 41, nothing is logged and the page is never asked.
  for (const char* state : {"停用", "", "正常 "}) {
    SCOPED_TRACE(state);
    db_.run("DELETE FROM Tallyx账号数据;\nDELETE FROM 统计状态;\n");
    site("41", "1.2.3.4", state);
    page_shows("5.6.7.8");
    community::VisitCounter(settings_).count(kSite);
    EXPECT_EQ(pv(), "41");
    EXPECT_EQ(logged(), "");
    EXPECT_TRUE(page_.requests().empty());
  }
}

TEST_F(CountVisit, AnUnreachablePageDoesNotHoldUpStartUp) {
  site("7", "1.2.3.4", "正常");
  HttpReply hanging;
  hanging.delay_ms = 2000;
  page_.serve("/ip", hanging);
  // The 500 ms total limit is shorter than the page's 2000 ms delay, so the fetch gives up while
  // the view is still counted: 7 becomes 8.
  settings_.total_timeout_ms = 500;
  community::VisitCounter(settings_).count(kSite);
  EXPECT_EQ(pv(), "8");
  // No address could be read: the empty address differs from the stored one and is logged.
  EXPECT_EQ(logged(), std::string(kSite) + "||9月21");
}

TEST_F(CountVisit, WithoutADatabaseNothingIsFetched) {
  page_shows("5.6.7.8");
  // A port with nothing listening makes the connection fail. The counter then holds no connection
  // and sends no page request.
  settings_.database.port = static_cast<unsigned>(test_support::HttpTestServer::closed_port());
  community::VisitCounter counter(settings_);
  counter.count(kSite);
  EXPECT_EQ(counter.connection(), nullptr);
  EXPECT_TRUE(page_.requests().empty());
}

}  // namespace
