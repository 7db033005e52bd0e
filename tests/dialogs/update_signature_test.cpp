// Only a program file signed by the deployment's update key is kept and offered for "启动":
// every other download is deleted, the user is told, and the old program keeps running.
#include "community/update_signature.h"

#include "update_window_fixture.h"

#include <algorithm>

using namespace update_test;

namespace {

// Adds a second signing key, made once for the whole suite in a temporary directory of its own.
class UpdateSignatureTest : public UpdateWindowTest {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/update_signature_test.XXXXXX";
    // mkdtemp replaces the X's in place and creates the directory.
    other_key_dir_ = ::mkdtemp(pattern);
    other_key_ = test_support::make_update_key(other_key_dir_);
  }
  static void TearDownTestSuite() { fs::remove_all(other_key_dir_); }

  static inline std::string other_key_dir_;
  static inline std::string other_key_;
};

TEST_F(UpdateSignatureTest, OnlyAFileSignedByTheUpdateKeyIsKept) {
  const std::string program = "#!/bin/sh\n" + std::string(25000, '#');
  const std::string signature = test_support::update_signature(program);
  // The tests' signatures are 64 characters, so the truncated case below has 63 and the extended
  // case has 65.
  ASSERT_EQ(signature.size(), 64u);
  ASSERT_FALSE(other_key_.empty());
  struct Case {
    const char* name;
    std::optional<std::string> served_signature;  // nothing: no .sig is published
    std::string key;
    bool kept;
  };
  std::string flipped = signature;
  // Flipping the lowest bit of one character keeps the signature's length but changes its content.
  flipped[10] = static_cast<char>(flipped[10] ^ 0x01);
  const Case cases[] = {
      {"signed by the update key", signature, test_support::test_update_public_key(), true},
      {"unsigned", std::nullopt, test_support::test_update_public_key(), false},
      {"signed by another key", test_support::update_signature(program, other_key_),
       test_support::test_update_public_key(), false},
      {"truncated signature", signature.substr(0, 63), test_support::test_update_public_key(), false},
      {"signature with a byte more", signature + "\n", test_support::test_update_public_key(), false},
      {"signature of another file", test_support::update_signature(program + "x"),
       test_support::test_update_public_key(), false},
      {"altered signature", flipped, test_support::test_update_public_key(), false},
      {"a build without an update key", signature, "", false},
      {"a malformed update key", signature, std::string(64, 'z'), false},
  };
  // The cases share one window setup and differ only in the published .sig and the update key
  // given to the window.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forms::testing::clear_recorded();
    exit_codes_.clear();  // the previous case's window ended its "program" when it closed
    server_.serve("/new", {.body = program});
    // A case without a signature gets a 404 for the .sig address.
    server_.serve("/new.sig", c.served_signature ? HttpReply{.body = *c.served_signature}
                                                 : HttpReply{.status = 404, .reason = "Not Found"});
    dialogs::UpdateSettings update_settings = settings();
    update_settings.update_key = c.key;
    dialogs::UpdateWindow update(update_settings);
    ASSERT_TRUE(update.load(false));

    download(update);

    const forms::Form& form = update.form();
    // Only a correct signature under the configured key keeps the file. It is then deleted, so the
    // next refused case can require an empty directory.
    if (c.kept) {
      EXPECT_TRUE(message_texts().empty());
      EXPECT_EQ(form.text(controls::start), "启动");
      EXPECT_EQ(file("Quenbo资源社区1.8"), program);
      ASSERT_TRUE(services::delete_file(dir_ + "/Quenbo资源社区1.8"));
    } else {
      EXPECT_EQ(message_texts(), std::vector<std::string>{"更新文件签名无效，已停止更新"});
      EXPECT_EQ(form.text(controls::start), "开始更新");
      EXPECT_TRUE(fs::is_empty(dir_));  // neither the program file nor a partial one
    }
    // A refused signature must not end the running program, and neither must a kept file.
    EXPECT_TRUE(exit_codes_.empty());
  }
}

// With an empty update key, the download is refused without ever requesting the .sig address. The
// prefix ends in a space, so "GET /new.sig " cannot match anything else.
TEST_F(UpdateSignatureTest, WithoutAnUpdateKeyNoSignatureIsAskedFor) {
  serve_signed("/new", {.body = "program"});
  dialogs::UpdateSettings update_settings = settings();
  update_settings.update_key.clear();
  dialogs::UpdateWindow update(update_settings);
  ASSERT_TRUE(update.load(false));
  download(update);
  const std::vector<std::string> requests = server_.requests();
  EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                          [](const std::string& r) { return r.rfind("GET /new.sig ", 0) == 0; }),
            0);
  EXPECT_EQ(message_texts(), std::vector<std::string>{"更新文件签名无效，已停止更新"});
}

}  // namespace
