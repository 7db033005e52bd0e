// Hostile texts typed into every field and sent back by the database in every cell: nothing
// crashes, no other row changes, refusals are told, and accepted texts are stored byte for byte.
#include "client/main_content.h"
#include "client/main_window.h"
#include "client/member_panel.h"
#include "community/program_control.h"
#include "dialogs/login_window.h"
#include "dialogs/submit_window.h"
#include "dialogs/transfer_window.h"
#include "dui/controls/caption_button.h"
#include "hostile_corpus.h"
#include "http_test_server.h"
#include "member_actions_fixture.h"
#include "platform/forms.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <map>

namespace {

namespace forms = platform::forms;
using hostile::added;
using hostile::corpus;
using hostile::hex;
using hostile::Hostile;

// Byte-for-byte equality; a failure shows the start of both texts in hex.
::testing::AssertionResult same(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  // Only the first 64 bytes of each side are shown, so at most 128 hex digits each, even for the
  // 64 KiB texts.
  return ::testing::AssertionFailure() << actual.size() << " bytes " << hex(actual.substr(0, 64)) << " instead of "
                                       << expected.size() << " bytes " << hex(expected.substr(0, 64));
}

class HostileInputTest : public system_test::MemberActionsFixture {
 protected:
  HostileInputTest() : MemberActionsFixture("100000") {}

  void SetUp() override {
    MemberActionsFixture::SetUp();
    // A failed connection stops the test here, so every later tables() call has a live probe.
    probe_ = db_.connect_as_administrator();  // sets cells up and reads every table
    ASSERT_NE(probe_, nullptr);
  }

  dialogs::MemberContext context() {
    return {.community = state_.community.get(), .session = &session_, .program_version = "1.7"};
  }
  // Snapshots come through the administrator probe, so the tests can compare tables they never
  // write to directly.
  std::map<std::string, std::vector<std::string>> tables() { return MemberActionsFixture::tables(probe_.get()); }
  // The hex of an account's receipt.
  std::string receipt_hex(const std::string& account) {
    // HEX makes the server return digits that compare directly with hex() of the expected bytes.
    return db_.value("SELECT HEX(回执消息) FROM Quenbo登录验证 WHERE 账号='" + account + "'");
  }
  static std::vector<std::string> messages() {
    std::vector<std::string> texts;
    // Returns every box recorded since the last clear_recorded, which is why each pass clears
    // before acting.
    for (const auto& box : forms::testing::message_boxes()) texts.push_back(box.text);
    return texts;
  }
  // Tables other than `except` are as before.
  static void expect_unchanged(const std::map<std::string, std::vector<std::string>>& before,
                               const std::map<std::string, std::vector<std::string>>& after,
                               const std::vector<std::string>& except, const std::string& label) {
    for (const auto& [table, rows] : before) {
      // Tables named in except are skipped. Every other table must be present in after, or at()
      // throws.
      if (std::find(except.begin(), except.end(), table) != except.end()) continue;
      EXPECT_TRUE(after.at(table) == rows) << label << ": " << table << " changed (" << rows.size() << " rows before, "
                                           << after.at(table).size() << " after)";
    }
  }

  // Sets an edit's text and answers what the edit holds (what a user could have typed).
  static std::string type(forms::Form& form, std::string_view control, const std::string& text) {
    form.set_text(control, text);
    // The edit may change or cut what was set. Every later check uses the returned text, not the
    // corpus text.
    return form.text(control);
  }
  // A GBK server can hold what the edit holds: valid unless it is the corpus's invalid text kept as given.
  static bool as_given(const std::string& held, const std::string& given, const Hostile& h) {
    // False only when the edit kept the text exactly and it is a corpus text marked invalid. For
    // "lone lead byte at end" held unchanged the result is false; if the edit altered it, or the
    // field held a fixed text such as "secret1", the result is true.
    return held != given || given != h.text || h.valid_gbk;
  }

  community::ConnectionPtr probe_;
  community::AccountSession session_;
};

TEST_F(HostileInputTest, AccountAndPasswordRegisterAndLogInOrAreRefused) {
  int n = 0;
  for (const Hostile& h : corpus()) {
    // The text as the account, then as the password of a plain account.
    const std::string plain = "pw" + std::to_string(100000 + n++);
    // Two passes per text: the hostile text as the account with a fixed password, then as the
    // password of the plain account.
    for (const auto& [account, password] : {std::pair{h.text, std::string("secret1")}, std::pair{plain, h.text}}) {
      const std::string label = h.name + (account == h.text ? " as account" : " as password");
      const auto before = tables();
      forms::testing::clear_recorded();
      // The session and the window are fresh each pass, so a login from an earlier pass cannot
      // make this one look successful.
      session_ = {};
      dialogs::LoginWindow window(context());
      ASSERT_TRUE(window.load(false));
      const std::string typed_account = type(window.form(), dialogs::login_controls::account, account);
      const std::string typed_password = type(window.form(), dialogs::login_controls::password, password);
      // Clicking the register link first makes the submit click below register rather than log in.
      ASSERT_TRUE(window.form().click(dialogs::login_controls::register_link));
      ASSERT_TRUE(window.form().click(dialogs::login_controls::submit));
      const auto after = tables();
      const auto shown = messages();
      // Exactly one message box must appear, whether the outcome is success or refusal.
      ASSERT_EQ(shown.size(), 1u) << label;
      // At most 64 bytes per field and storable by a GBK server. For "long 64 KiB" as the account,
      // 65536 bytes fails the size test, so only a refusal is accepted.
      const bool holdable = as_given(typed_account, account, h) && as_given(typed_password, password, h) &&
                            typed_account.size() <= 64 && typed_password.size() <= 64;
      // Six bytes, not six characters: "blanks" (6 spaces) is long enough but is rejected below
      // because it is not named.
      const bool long_enough = typed_account.size() >= 6 && typed_password.size() >= 6;
      const bool named = typed_account.find_first_not_of(" \t") != std::string::npos;  // not blanks only
      if (shown[0] == "账号注册成功") {
        EXPECT_TRUE(holdable && long_enough && named) << label;
        const auto new_accounts = added(before.at("Quenbo登录验证"), after.at("Quenbo登录验证"));
        ASSERT_EQ(new_accounts.size(), 1u) << label;
        // The new row must begin with the account's bytes and then the password's, exactly as the
        // edits held them. rfind(..., 0) == 0 is a prefix test.
        EXPECT_TRUE(new_accounts[0].rfind(hex(typed_account) + "|" + hex(typed_password) + "|", 0) == 0) << label;
        // added only reports new rows; the count check also proves no other row was removed
        // alongside the insert.
        EXPECT_EQ(after.at("Quenbo登录验证").size(), before.at("Quenbo登录验证").size() + 1) << label;
        EXPECT_EQ(added(before.at("审核回执"), after.at("审核回执")).size(), 1u) << label;
        expect_unchanged(before, after, {"Quenbo登录验证", "审核回执"}, label);
        // The stored account and password log in.
        forms::testing::clear_recorded();
        // The caption is not reset here: after a registration the same click must log in, and it
        // must show no message.
        ASSERT_TRUE(window.form().click(dialogs::login_controls::submit));
        EXPECT_TRUE(messages().empty()) << label;
        EXPECT_EQ(session_.logged_in, 1) << label;
        EXPECT_TRUE(same(session_.current_account, typed_account)) << label;
      } else {
        // A refusal is wrong only when the typed pair was storable, long enough and named.
        EXPECT_FALSE(holdable && long_enough && named) << label << ": " << shown[0];
        EXPECT_TRUE(shown[0] == "账号密码不能少于6位" || shown[0] == "账号注册失败" ||
                    shown[0] == "注册失败，账号不能全是空格")
            << label << ": " << shown[0];
        expect_unchanged(before, after, {}, label);
        // Logging in with what was refused finds nothing.
        forms::testing::clear_recorded();
        // The submit caption is set back to the login caption, so this click tries to log in with
        // the refused pair.
        window.form().set_text(dialogs::login_controls::submit, dialogs::login_caption);
        ASSERT_TRUE(window.form().click(dialogs::login_controls::submit));
        EXPECT_EQ(session_.logged_in, 0) << label;
        // A failed login must still show exactly one message.
        ASSERT_EQ(messages().size(), 1u) << label;
      }
    }
  }
}

TEST_F(HostileInputTest, RecipientAndAmountMoveExactlyTheCoinsOrNothing) {
  session_ = {.current_account = "alice1", .logged_in = 1};
  // One window serves every pass; each pass overwrites both fields through type().
  dialogs::TransferWindow window(context());
  ASSERT_TRUE(window.load(false));
  for (const Hostile& h : corpus()) {
    // The text as the recipient (no such member), then after a leading amount of 1.
    for (const auto& [recipient, amount] :
         {std::pair{h.text, std::string("5")}, std::pair{std::string("bob001"), "1" + h.text}}) {
      const std::string label = h.name + (recipient == h.text ? " as recipient" : " as amount");
      const auto before = tables();
      // Balances and receipts are read before the click so the success branch can check exact
      // changes.
      const std::string alice = db_.value("SELECT Quenbo币 FROM Quenbo登录验证 WHERE 账号='alice1'");
      const std::string bob = db_.value("SELECT Quenbo币 FROM Quenbo登录验证 WHERE 账号='bob001'");
      const std::string alice_receipt = receipt_hex("alice1");
      const std::string bob_receipt = receipt_hex("bob001");
      forms::testing::clear_recorded();
      const std::string typed_recipient = type(window.form(), dialogs::transfer_controls::recipient, recipient);
      const std::string typed_amount = type(window.form(), dialogs::transfer_controls::amount, amount);
      ASSERT_TRUE(window.form().click(dialogs::transfer_controls::confirm));
      const auto after = tables();
      const auto shown = messages();
      ASSERT_EQ(shown.size(), 1u) << label;
      if (shown[0].rfind("转账成功", 0) == 0) {
        EXPECT_EQ(typed_recipient, "bob001") << label;
        // The expected changes are fixed (sender −2, recipient +1), so a success is accepted only
        // for a transfer of exactly 1.
        EXPECT_EQ(std::stoll(db_.value("SELECT Quenbo币 FROM Quenbo登录验证 WHERE 账号='alice1'")),
                  std::stoll(alice) - 2)
            << label;
        EXPECT_EQ(std::stoll(db_.value("SELECT Quenbo币 FROM Quenbo登录验证 WHERE 账号='bob001'")), std::stoll(bob) + 1)
            << label;
        // Receipts hold 500 characters; a transfer whose receipt does not fit is not made.
        EXPECT_LT(typed_amount.size(), 480u) << label;
        EXPECT_EQ(receipt_hex("bob001"), hex("用户：alice1向您汇款" + typed_amount + "Quenbo币")) << label;
        EXPECT_EQ(receipt_hex("alice1"), hex("您刚刚向用户： bob001 汇款 " + typed_amount + " 个Quenbo币")) << label;
        // Login rows may change in place (balances, receipts) but none may be added or removed.
        EXPECT_EQ(after.at("Quenbo登录验证").size(), before.at("Quenbo登录验证").size()) << label;
        expect_unchanged(before, after, {"Quenbo登录验证"}, label);
      } else {
        // Only a plain whole number is an amount; with one, a receipt the server can hold is
        // never refused.
        const bool plain_amount = typed_amount.find_first_not_of("0123456789") == std::string::npos;
        // A refusal is wrong only for the real recipient with a plain, storable amount under 400
        // bytes.
        EXPECT_FALSE(recipient == "bob001" && plain_amount && as_given(typed_amount, amount, h) &&
                     typed_amount.size() < 400)
            << label << ": " << shown[0];
        EXPECT_TRUE(shown[0] == "该收款账户不存在，转账失败" || shown[0] == "转账失败" ||
                    (!plain_amount && shown[0] == "转账金额必须是整数"))
            << label << ": " << shown[0];
        expect_unchanged(before, after, {}, label);
      }
    }
  }
}

TEST_F(HostileInputTest, TitleDescriptionAndAddressAreStoredByteForByteOrRefused) {
  session_ = {.current_account = "alice1", .logged_in = 1};
  for (const Hostile& h : corpus()) {
    // Each text goes into title, description and address in turn, while the other two fields keep
    // ordinary values.
    for (int field = 0; field < 3; ++field) {
      std::array<std::string, 3> typed = {"标题标题", "说明说明说明", "http://example.test/a"};
      typed[field] = h.text;
      const std::string label = h.name + " in field " + std::to_string(field);
      const auto before = tables();
      forms::testing::clear_recorded();
      dialogs::SubmitWindow window(context());
      ASSERT_TRUE(window.load(false));
      // The corpus text is kept before typed[field] is replaced by what the edit holds, so
      // as_given can compare the two.
      const std::string given = typed[field];
      typed[0] = type(window.form(), dialogs::submit_controls::title, typed[0]);
      typed[1] = type(window.form(), dialogs::submit_controls::description, typed[1]);
      typed[2] = type(window.form(), dialogs::submit_controls::address, typed[2]);
      ASSERT_TRUE(window.form().click(dialogs::submit_controls::confirm));
      const auto after = tables();
      const auto shown = messages();
      ASSERT_EQ(shown.size(), 1u) << label;
      // Byte limits for title, description and address. "long 64 KiB" (65536 bytes) is over all
      // three, so it must be refused in every field.
      const std::size_t limits[3] = {200, 65535, 1000};
      const bool holdable = as_given(typed[field], given, h) && typed[field].size() <= limits[field];
      if (shown[0].rfind("投稿成功", 0) == 0) {
        EXPECT_TRUE(holdable) << label;
        const auto rows = added(before.at("投稿审核"), after.at("投稿审核"));
        ASSERT_EQ(rows.size(), 1u) << label;
        // The new row must start with the submitter and the three fields as the edits held them.
        EXPECT_TRUE(rows[0].rfind(hex("alice1") + "|" + hex(typed[0]) + "|" + hex(typed[1]) + "|" + hex(typed[2]) + "|",
                                  0) == 0)
            << label;
        // Login rows may change in place, but their count must stay the same.
        expect_unchanged(before, after, {"投稿审核", "Quenbo登录验证"}, label);
        EXPECT_EQ(after.at("Quenbo登录验证").size(), before.at("Quenbo登录验证").size()) << label;
      } else {
        EXPECT_FALSE(holdable) << label << ": " << shown[0];
        const std::string too_long = "投稿失败：标题、说明或地址太长，请缩短后重试";
        const std::string unstorable = "投稿失败：内容中有无法保存的字符，请修改后重试";
        // When the text is storable, only a length refusal is acceptable. An invalid text kept as
        // given may be refused either way.
        if (as_given(typed[field], given, h)) {
          EXPECT_EQ(shown[0], too_long) << label;
        } else {
          EXPECT_TRUE(shown[0] == unstorable || shown[0] == too_long) << label << ": " << shown[0];
        }
        expect_unchanged(before, after, {}, label);
      }
    }
  }
  // Nothing typed at all is refused before the database.
  const auto before = tables();
  forms::testing::clear_recorded();
  // A fresh window whose fields were never set: the default form must be refused with one message
  // and no table change.
  dialogs::SubmitWindow window(context());
  ASSERT_TRUE(window.load(false));
  ASSERT_TRUE(window.form().click(dialogs::submit_controls::confirm));
  EXPECT_EQ(messages(), std::vector<std::string>{"请认真填写要发布的资源"});
  expect_unchanged(before, tables(), {}, "empty form");
}

// The edits turn invalid GBK into other text; the raw bytes sent straight to the program's own
// statements and transfer must be stored exactly or refused with nothing changed.
TEST_F(HostileInputTest, RawBytesReachTheStatementsOnlyAsQuotedValues) {
  community::Connection* c = connection();
  int n = 0;
  for (const Hostile& h : corpus()) {
    // The numbered prefix makes each account unique and nonempty. With "long 64 KiB" the account
    // is 9 + 65536 bytes, so refusal is allowed.
    const std::string account = "raw" + std::to_string(100000 + n++) + h.text;
    auto before = tables();
    // This and the calls below bypass the edits, so invalid bytes reach the statement builders
    // unchanged.
    if (community::sql::db_insert(c, community::sql::account_insert(c, account, h.text))) {
      const auto rows = added(before.at("Quenbo登录验证"), tables().at("Quenbo登录验证"));
      ASSERT_EQ(rows.size(), 1u) << h.name;
      EXPECT_TRUE(rows[0].rfind(hex(account) + "|" + hex(h.text) + "|" + hex("2") + "|", 0) == 0) << h.name;
      EXPECT_TRUE(h.valid_gbk) << h.name;
      expect_unchanged(before, tables(), {"Quenbo登录验证"}, h.name + " account");
    } else {
      EXPECT_FALSE(h.valid_gbk && account.size() <= 64 && h.text.size() <= 64) << h.name;
      expect_unchanged(before, tables(), {}, h.name + " account");
    }

    before = tables();
    // No account named after a corpus text exists, so the only accepted outcomes are no such
    // recipient or a failure, with nothing changed.
    const community::TransferOutcome to_nobody = community::transfer_coins(c, "alice1", h.text, "5");
    EXPECT_TRUE(to_nobody == community::TransferOutcome::no_such_recipient ||
                to_nobody == community::TransferOutcome::failed)
        << h.name;
    expect_unchanged(before, tables(), {}, h.name + " recipient");
    // An amount that is not a plain whole number moves nothing; a plain one is done with both
    // receipts stored byte for byte, or (receipt too long or not GBK) not at all.
    before = tables();
    const community::TransferOutcome paid = community::transfer_coins(c, "alice1", "bob001", "1" + h.text);
    // For the empty text this is true and the amount is "1"; every other corpus text makes it
    // false.
    const bool plain_number = h.text.find_first_not_of("0123456789") == std::string::npos;
    if (!plain_number) {
      EXPECT_EQ(paid, community::TransferOutcome::amount_not_whole) << h.name;
      expect_unchanged(before, tables(), {}, h.name + " amount");
    } else if (h.valid_gbk && h.text.size() < 400) {
      ASSERT_EQ(paid, community::TransferOutcome::done) << h.name;
      EXPECT_EQ(tables().at("Quenbo登录验证").size(), before.at("Quenbo登录验证").size()) << h.name;
      EXPECT_EQ(receipt_hex("bob001"), hex("用户：alice1向您汇款1" + h.text + "Quenbo币")) << h.name;
    } else {
      EXPECT_EQ(paid, community::TransferOutcome::failed) << h.name;
      expect_unchanged(before, tables(), {}, h.name + " amount");
    }

    before = tables();
    // The same text goes into all four submitted fields, so any field that cannot hold it may make
    // the insert fail.
    if (community::sql::db_insert(c, community::sql::submission_insert(c, "alice1", h.text, h.text, h.text, h.text))) {
      const auto rows = added(before.at("投稿审核"), tables().at("投稿审核"));
      ASSERT_EQ(rows.size(), 1u) << h.name;
      EXPECT_TRUE(rows[0].rfind(hex("alice1") + "|" + hex(h.text) + "|" + hex(h.text) + "|" + hex(h.text) + "|", 0) ==
                  0)
          << h.name;
      EXPECT_TRUE(h.valid_gbk) << h.name;
      expect_unchanged(before, tables(), {"投稿审核"}, h.name + " submission");
    } else {
      // A refusal is wrong only for a valid text of at most 16 bytes.
      EXPECT_FALSE(h.valid_gbk && h.text.size() <= 16) << h.name;
      expect_unchanged(before, tables(), {}, h.name + " submission");
    }
  }
}

TEST_F(HostileInputTest, ResourceCellsAndReceiptsComeBackByteForByte) {
  client::MemberPanel panel(state_, {screens_, &stand_ins_[3], &stand_ins_[4], &stand_ins_[5]});
  state_.session.current_account = "alice1";
  state_.session.logged_in = 1;
  community::Connection* c = probe_.get();
  for (const Hostile& h : corpus()) {
    // Texts a GBK server cannot hold are skipped: these checks are about reading stored bytes
    // back.
    if (!h.valid_gbk) continue;
    // A description holds up to 65535 bytes (cut at a character boundary).
    const std::string description = h.text.substr(0, 65534);
    const std::string e = community::db_escape(c, description);
    // The table is emptied each pass, so the load must find exactly one row and the list shows
    // only it.
    ASSERT_TRUE(community::db_execute(c, "DELETE FROM 编程源码")) << h.name;
    // Cells limited in width get the text cut to fit.
    const std::string short_text = h.text.substr(0, 60);
    const std::string es = community::db_escape(c, short_text);
    ASSERT_TRUE(
        community::db_insert(c, "编程源码", "ID='" + es + "',标题='" + es + "',说明='" + e + "',地址='" + es + "'"))
        << h.name;
    EXPECT_EQ(client::CategoryLoader().load(community::sql::Category::source_code, *state_.community, screens_), 1)
        << h.name;
    ASSERT_EQ(list_.row_count(), 1) << h.name;
    // Cells 1, 2 and 5 must show the short text, and cell 4 the full description, byte for byte.
    EXPECT_TRUE(same(list_.get_cell_text(1, 1), short_text)) << h.name;
    EXPECT_TRUE(same(list_.get_cell_text(1, 2), short_text)) << h.name;
    EXPECT_TRUE(same(list_.get_cell_text(1, 4), description)) << h.name;
    EXPECT_TRUE(same(list_.get_cell_text(1, 5), short_text)) << h.name;

    // The receipt column holds 500 characters, so the 64 KiB texts are cut to 500 bytes before
    // storing.
    const std::string receipt = h.text.substr(0, 500);
    ASSERT_TRUE(community::db_update(c, "Quenbo登录验证", "回执消息='" + community::db_escape(c, receipt) + "'",
                                     "账号='alice1'"))
        << h.name;
    // Showing the panel rereads the receipt; the label must show it after the prefix, unchanged.
    panel.show();
    EXPECT_TRUE(same(stand_ins_[5].text(), "消息：" + receipt)) << h.name;
  }
  // No main-window message may have been raised by any pass.
  EXPECT_TRUE(messages_.empty());
}

// The settings row read at start: announcement, update notes and download address reach the
// program exactly as stored, the window runs and says nothing.
class HostileSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db_.ok()) << db_.error();
    dui::install_caption_parts();
    dui::init_framework();
    platform::testing::reset_input_and_loop();
    // The directory name includes the process id, so test processes running side by side use
    // separate directories.
    directory_ = std::filesystem::temp_directory_path() / ("hostile-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory_);
    previous_directory_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_);
    platform::services::testing::set_program_directory(directory_.string());
    // The visit counter reads its address from this page, so start-up never needs an outside
    // service.
    test_support::HttpReply page;
    page.body = "[127.0.0.1]";
    page_.serve("/ip", page);
    options_.database = {db_.server().host, db_.server().user, db_.server().password, db_.name(), db_.server().port};
    options_.visit_counter.database = options_.database;
    options_.visit_counter.ip_page_url = page_.url("/ip");
    options_.show_effect_ms = 60;
    // Messages and end codes are recorded instead of shown or acted on, so the test can assert
    // that none occurred.
    client::testing::set_main_message_routine([this](std::string_view text) { messages_.emplace_back(text); });
    community::testing::set_end_routine([this](int code) { exit_codes_.push_back(code); });
    forms::testing::intercept_message_boxes(true);
    forms::testing::clear_recorded();
  }
  void TearDown() override {
    client::testing::set_main_message_routine({});
    community::testing::set_end_routine({});
    forms::testing::intercept_message_boxes(false);
    platform::services::testing::set_program_directory(std::nullopt);
    // The old working directory is restored before the temporary one is removed, so the process is
    // never left in a deleted directory.
    std::filesystem::current_path(previous_directory_);
    std::filesystem::remove_all(directory_);
  }

  test_support::ScratchDatabase db_{test_support::ScratchDatabase::Contents::demo};
  test_support::HttpTestServer page_;
  client::StartupOptions options_;
  std::filesystem::path directory_;
  std::filesystem::path previous_directory_;
  std::vector<std::string> messages_;
  std::vector<int> exit_codes_;
};

TEST_F(HostileSettingsTest, SettingsCellsReachTheProgramByteForByte) {
  community::ConnectionPtr c = db_.connect_as_administrator();
  ASSERT_NE(c, nullptr);
  // Read once, because the loop never changes the version. It must come back unchanged however
  // hostile the other cells are.
  const std::string version = db_.value("SELECT 版本 FROM Quenbo盒子设置 WHERE 语句='0'");
  for (const Hostile& h : corpus()) {
    if (!h.valid_gbk) continue;
    // The announcement and the update notes share one text cut to 65534 bytes; the address is cut
    // to 1000.
    const std::string announcement = h.text.substr(0, 65534);
    const std::string address = h.text.substr(0, 1000);
    ASSERT_TRUE(community::db_update(c.get(), "Quenbo盒子设置",
                                     "公告='" + community::db_escape(c.get(), announcement) + "',更新内容='" +
                                         community::db_escape(c.get(), announcement) + "',下载地址='" +
                                         community::db_escape(c.get(), address) + "'",
                                     "语句='0'"))
        << h.name;
    messages_.clear();
    {
      client::MainWindow window(options_);
      ASSERT_TRUE(window.load()) << h.name;
      // Three pump rounds let start-up work that runs on the message loop finish before the
      // checks.
      for (int round = 0; round < 3; ++round) platform::window::pump();
      EXPECT_EQ(window.startup_result(), client::StartupResult::running) << h.name;
      EXPECT_TRUE(same(window.state().settings.announcement, announcement)) << h.name;
      EXPECT_TRUE(same(window.state().settings.update_notes, announcement)) << h.name;
      EXPECT_TRUE(same(window.state().settings.download_url, address)) << h.name;
      EXPECT_EQ(window.state().settings.latest_version, version) << h.name;
      // The label must show the announcement after its prefix, byte for byte.
      EXPECT_TRUE(same(window.objects().main_labels[client::label_index::announcement].text(), "公告：" + announcement))
          << h.name;
      EXPECT_TRUE(messages_.empty()) << h.name;
      EXPECT_TRUE(exit_codes_.empty()) << h.name;
    }
  }
}

}  // namespace
