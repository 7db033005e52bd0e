/*
 * Tests for opening and copying the selected resource from the list: who pays a coin to whom,
 * which statements reach the server, which addresses may be opened, and what the user is told. The
 * fixture gives demouser exactly one coin and forgets earlier statements, so each test sees only
 * what open_resource or copy_resource_address sent. opened() and clipboard_writes() report what
 * reached the platform services. The last charge tests drive the same read-and-update steps from
 * extra connections at once to check that coins move without being made or lost.
 */
#include "browser_fixture.h"

#include "client/resource_actions.h"

#include <thread>

namespace {

namespace services = platform::services;

class ResourceActions : public client_test::BrowserFixture {
 protected:
  static constexpr const char* kAddress = "https://example.org/res?id=1";

  void SetUp() override {
    BrowserFixture::SetUp();
    // With exactly one coin, a single charge takes the reader to zero, and any second charge would
    // have nothing left to take.
    ASSERT_TRUE(db_.run("UPDATE Quenbo登录验证 SET Quenbo币='1' WHERE 账号='demouser';\n"));
    state_.session.current_account = "demouser";
    forget_statements();
  }
  // These helpers read one field straight from the database, apart from the client, to check what
  // the client actually stored.
  std::string coins(const std::string& account) {
    return db_.value("SELECT Quenbo币 FROM Quenbo登录验证 WHERE 账号='" + account + "'");
  }
  std::string receipt(const std::string& account) {
    return db_.value("SELECT 回执消息 FROM Quenbo登录验证 WHERE 账号='" + account + "'");
  }
  // rfind with position 0 is a prefix test. Only statements starting with lowercase "update" or
  // "insert" count, so "START TRANSACTION" and selects are not writes.
  bool any_write() {
    for (const std::string& s : statements()) {
      if (s.rfind("update", 0) == 0 || s.rfind("insert", 0) == 0) return true;
    }
    return false;
  }
  std::vector<std::string> opened() { return services::testing::opened_addresses(); }
  using Strings = std::vector<std::string>;
};

// Resources of the account named quenbo open with no balance check, so no statement is sent and
// the coin stays.
TEST_F(ResourceActions, TheOfficialAccountsResourcesOpenWithoutAnyStatement) {
  list_row("quenbo", kAddress);
  client::open_resource(state_, list_);
  EXPECT_EQ(opened(), Strings{kAddress});
  EXPECT_TRUE(statements().empty());
  EXPECT_EQ(coins("demouser"), "1");
  EXPECT_TRUE(messages_.empty());
}

// A reader opening their own resource sends one select, which fills reader_balance, and pays
// nothing.
TEST_F(ResourceActions, OnesOwnResourceReadsTheBalanceAndWritesNothing) {
  list_row("demouser", kAddress);
  client::open_resource(state_, list_);
  EXPECT_EQ(opened(), Strings{kAddress});
  EXPECT_EQ(statements(), Strings{"select * from Quenbo登录验证 where 账号='demouser'"});
  EXPECT_EQ(state_.reader_balance, "1");
}

TEST_F(ResourceActions, TheLastCoinMovesToThePublisherWithAReceipt) {
  // The publisher's balance is read first so the expectation is relative: a publisher at 14 would
  // have to end at "15".
  const std::int64_t before = community::text_to_int(coins("linmo88"));
  list_row("linmo88", kAddress);
  client::open_resource(state_, list_);
  EXPECT_EQ(opened(), Strings{kAddress});
  EXPECT_EQ(state_.last_opened_address, kAddress);
  EXPECT_EQ(coins("demouser"), "0");
  EXPECT_EQ(coins("linmo88"), community::int_to_text(before + 1));
  EXPECT_EQ(receipt("demouser"), "您刚刚打开了： linmo88 上传的资源已从账户扣除1个Quenbo币");
  const Strings sent = statements();
  // Only the presence of these statements is checked, not their order or number.
  for (const char* expected :
       {"update Quenbo登录验证 set Quenbo币='0' where 账号='demouser'", "START TRANSACTION", "COMMIT"}) {
    EXPECT_NE(std::find(sent.begin(), sent.end(), expected), sent.end()) << expected;
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ResourceActions, WithoutACoinNothingIsOpenedOrWritten) {
  // Zero, empty, non-numeric and negative balances each count as no coin. Messages and statements
  // are reset each round so any_write looks at that round only.
  for (const char* balance : {"0", "", "abc", "-3"}) {
    SCOPED_TRACE(balance);
    ASSERT_TRUE(db_.run(std::string("UPDATE Quenbo登录验证 SET Quenbo币='") + balance + "' WHERE 账号='demouser';\n"));
    messages_.clear();
    forget_statements();
    list_row("linmo88", kAddress);
    client::open_resource(state_, list_);
    EXPECT_EQ(messages_, Strings{"您的Quenbo币不足，无法打开该资源"});
    EXPECT_TRUE(opened().empty());
    EXPECT_FALSE(any_write());
  }
}

TEST_F(ResourceActions, APublisherAtTheLargestBalanceIsNotChargedFor) {
  // 9223372036854775807 is the largest 64-bit signed value. One more coin cannot be added, so the
  // open is refused before any write and both balances stay as they were.
  ASSERT_TRUE(db_.run("UPDATE Quenbo登录验证 SET Quenbo币='9223372036854775807' WHERE 账号='linmo88';\n"));
  list_row("linmo88", kAddress);
  client::open_resource(state_, list_);
  EXPECT_EQ(messages_, Strings{"该资源发布者的Quenbo币已达上限，无法打开该资源"});
  EXPECT_TRUE(opened().empty());
  EXPECT_FALSE(any_write());
  EXPECT_EQ(coins("linmo88"), "9223372036854775807");
  EXPECT_EQ(coins("demouser"), "1");
}

TEST_F(ResourceActions, AVisitorWhoHasNotLoggedInCannotPay) {
  state_.session.current_account.clear();
  list_row("linmo88", kAddress);
  client::open_resource(state_, list_);
  EXPECT_EQ(messages_, Strings{"您的Quenbo币不足，无法打开该资源"});
  EXPECT_TRUE(opened().empty());
}

// selected_row(0) stands for no selection, as the ASSERT confirms; the request is refused before
// any statement is sent.
TEST_F(ResourceActions, NoSelectedRowSendsNothing) {
  list_row("linmo88", kAddress);
  list_.selected_row(0);
  ASSERT_EQ(list_.selected_row(), 0);
  client::open_resource(state_, list_);
  EXPECT_EQ(messages_, Strings{"请选择要打开的资源项目"});
  EXPECT_TRUE(statements().empty());
  EXPECT_TRUE(opened().empty());
}

// The cases pin which addresses is_web_address accepts. The refusals that follow come before any
// statement, whether the publisher is the official account or a paying one. Copying does not check
// the address at all.
TEST_F(ResourceActions, OnlyWebAddressesAreOpened) {
  struct Case {
    const char* address;
    bool web;
  } cases[] = {
      {"http://example.org/", true},    {"HTTPS://example.org/a b", false},
      {"https://example.org/a", true},  {"ftp://files.example.org/x.zip", true},
      {"file:///etc/passwd", false},    {"/usr/bin/xterm", false},
      {"C:\\Windows\\calc.exe", false}, {"http://", false},
      {"javascript:alert(1)", false},   {"", false},
      {"http:///etc/passwd", false},    {"ftp://a\nb", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(client::is_web_address(c.address), c.web);
  }
  list_row("quenbo", "file:///etc/passwd");
  client::open_resource(state_, list_);
  list_row("linmo88", "/usr/bin/xterm");
  client::open_resource(state_, list_);
  EXPECT_EQ(messages_, Strings(2, "该资源地址不是网页地址，已阻止打开"));
  EXPECT_TRUE(opened().empty());
  EXPECT_TRUE(statements().empty());
  EXPECT_EQ(coins("demouser"), "1");
  client::copy_resource_address(state_, list_);
  EXPECT_EQ(services::testing::clipboard_writes(), Strings{"/usr/bin/xterm"});
}

// A publisher with no row still lets the resource open; the reader keeps the coin and no row is
// created for that name.
TEST_F(ResourceActions, AMissingPublisherCostsTheReaderNothing) {
  list_row("nobody", kAddress);
  client::open_resource(state_, list_);
  EXPECT_EQ(opened(), Strings{kAddress});
  EXPECT_EQ(coins("demouser"), "1");
  EXPECT_EQ(db_.value("SELECT COUNT(*) FROM Quenbo登录验证 WHERE 账号='nobody'"), "0");
}

TEST_F(ResourceActions, QuotesInNamesReachTheServerEscaped) {
  // With its quotes escaped, this name matches no account, so the reader has no coin to pay.
  // linmo88 stays at the 14 it holds in the fixture's data.
  state_.session.current_account = "demo' OR '1'='1";
  list_row("linmo88", kAddress);
  client::open_resource(state_, list_);
  EXPECT_EQ(messages_, Strings{"您的Quenbo币不足，无法打开该资源"});
  EXPECT_EQ(coins("linmo88"), "14");
}

// Readers opening the same publisher's resource at once, each on a connection of its own, as
// separate clients would: every coin paid arrives.
TEST_F(ResourceActions, ConcurrentChargesNeitherCreateNorLoseCoins) {
  // Four readers with 10 coins each open linmo88's resource three times each, while demouser opens
  // it once on the main connection.
  constexpr int kReaders = 4;
  constexpr int kOpens = 3;
  std::string accounts;
  for (int i = 0; i < kReaders; ++i) {
    ASSERT_TRUE(db_.run("INSERT INTO Quenbo登录验证 (账号, Quenbo币) VALUES ('r" + std::to_string(i) + "', '10');\n"));
  }
  const std::int64_t publisher_before = community::text_to_int(coins("linmo88"));
  std::vector<std::thread> readers;
  for (int i = 0; i < kReaders; ++i) {
    readers.emplace_back([&, i] {
      community::ConnectionPtr own = db_.connect();
      const std::string reader = "r" + std::to_string(i);
      for (int k = 0; k < kOpens; ++k) {
        // Each charge reads both balances and writes both updates inside one transaction on the
        // thread's own connection. It rolls back if either update fails, so a reader is never
        // charged without the publisher being paid.
        community::db_transaction(own.get(), [&] {
          std::string balance, publisher_balance;
          community::db_execute(own.get(), community::sql::account_select(own.get(), reader));
          auto rows = community::db_get_record_set(own.get());
          community::db_read_field(rows.get(), "Quenbo币", balance);
          community::db_execute(own.get(), community::sql::account_select(own.get(), "linmo88"));
          rows = community::db_get_record_set(own.get());
          community::db_read_field(rows.get(), "Quenbo币", publisher_balance);
          const bool ok =
              community::sql::db_update(
                  own.get(), community::sql::balance_update(own.get(), reader, community::text_to_int(balance) - 1)) &&
              community::sql::db_update(
                  own.get(),
                  community::sql::balance_update(own.get(), "linmo88", community::text_to_int(publisher_balance) + 1));
          return ok ? community::TransactionEnd::commit : community::TransactionEnd::roll_back;
        });
      }
    });
  }
  // Meanwhile this client opens linmo88's resource on the main connection.
  list_row("linmo88", kAddress);
  client::open_resource(state_, list_);
  for (std::thread& t : readers) t.join();
  // Coins paid are counted from the readers' side: demouser's 1 minus balance plus each reader's
  // 10 minus balance. If every charge went through, that is 1 + 4 × 3 = 13, and the publisher must
  // have gained exactly 13.
  std::int64_t paid = 1 - community::text_to_int(coins("demouser"));
  for (int i = 0; i < kReaders; ++i) paid += 10 - community::text_to_int(coins("r" + std::to_string(i)));
  // A charge that lost every retry to the others leaves both balances as they were.
  EXPECT_EQ(community::text_to_int(coins("linmo88")) - publisher_before, paid);
  // demouser either paid the one coin or kept it; any other balance would mean a double charge or
  // a coin made from nothing.
  EXPECT_TRUE(coins("demouser") == "0" || coins("demouser") == "1") << coins("demouser");
}

TEST_F(ResourceActions, CopyPutsExactlyTheAddressOnTheClipboard) {
  list_row("linmo88", "https://example.org/资源?a=1&b='2'");
  client::copy_resource_address(state_, list_);
  // With no row selected, the copy writes an empty text and still reports success, and neither
  // copy sends a statement.
  list_.selected_row(0);
  client::copy_resource_address(state_, list_);
  EXPECT_EQ(services::testing::clipboard_writes(), (Strings{"https://example.org/资源?a=1&b='2'", ""}));
  EXPECT_EQ(messages_, Strings(2, "复制地址成功"));
  EXPECT_TRUE(statements().empty());
}

}  // namespace
