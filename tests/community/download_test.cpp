// The download of a new program file: blocks and progress, the request's header block,
// resuming, and what happens to error pages, cut-off bodies and bad addresses.
#include "community/download.h"

#include "http_test_server.h"
#include "platform/services.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace services = platform::services;
namespace fs = std::filesystem;
using test_support::HttpReply;
using test_support::HttpTestServer;

namespace {

// Holds one progress callback's arguments, in the order download_file passes them.
struct Progress {
  std::int32_t total, done, elapsed, received;
};

// Builds a fixed byte pattern with zero bytes in it. For example, i=0 gives 0, i=1 gives 7, and
// i=251 gives (1757+1)&0xFF = 222. A shifted, cut or text-mangled body therefore fails the
// comparison.
std::string body_of(std::size_t size) {
  std::string body(size, '\0');
  for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return body;
}

// The block sent with every download: CRLF-separated with no trailing CRLF. When resuming, the
// Range line follows after one more CRLF.
const std::string full_block =
    "Accept: */*\r\n"
    "Accept-Language: zh-cn\r\n"
    "Accept-Encoding: gzip, deflate\r\n"
    "User-Agent: Mozilla/4.0(compatible; MSIE 6.0; Windows NT 5.0; MyIE2; .NET CLR 1.1.4322)";

// A scratch directory for the files, a server, and the messages the downloads answered.
class DownloadTest : public ::testing::Test {
 protected:
  // mkdtemp fills in the XXXXXX in the local pattern, and dir_ copies the result before the array
  // goes out of scope. The program file is named inside that directory.
  void SetUp() override {
    char pattern[] = "/tmp/download_test.XXXXXX";
    dir_ = ::mkdtemp(pattern);
    path_ = dir_ + "/Quenbo资源社区1.8";
    ASSERT_TRUE(server_.listening());
  }
  // Removing the whole directory also removes any .part file a download left behind.
  void TearDown() override { fs::remove_all(dir_); }

  // Runs one download. It records every progress call and every non-empty message, then returns
  // the result code.
  std::int32_t download(const std::string& url, std::int32_t offset = 0, bool resume = false) {
    const community::DownloadResult result = community::download_file(
        url, path_,
        [this](std::int32_t t, std::int32_t d, std::int32_t e, std::int32_t r) {
          calls_.push_back({t, d, e, r});
        },
        offset, resume);
    if (!result.message.empty()) messages_.push_back(result.message);
    return result.code;
  }
  // The tests read an empty optional as the file not being there, so EXPECT_FALSE(saved()) means
  // nothing was written.
  std::optional<std::string> saved() const { return services::read_file(path_); }
  std::optional<std::string> partial() const { return services::read_file(path_ + ".part"); }
  // Checks the owner-execute bit, looking the file up through its native form of the GBK path.
  bool executable() const {
    struct stat info {};
    return ::stat(services::native_path(path_).c_str(), &info) == 0 && (info.st_mode & S_IXUSR) != 0;
  }

  HttpTestServer server_;
  std::string dir_;
  std::string path_;  // GBK
  std::vector<Progress> calls_;
  std::vector<std::string> messages_;
};

}  // namespace

// The offset alone never adds a Range line; resume=true does, written as "Range:bytes=1000-" with
// no space after the colon.
TEST(DownloadHeaderBlock, CarriesARangeLineOnlyWhenResuming) {
  EXPECT_EQ(community::download_header_block(0, false), full_block);
  EXPECT_EQ(community::download_header_block(1000, false), full_block);
  EXPECT_EQ(community::download_header_block(1000, true), full_block + "\r\nRange:bytes=1000-");
}

// 25000 bytes in 10240-byte blocks give three calls, with done at 10240, 20480 and 25000. Without
// resuming, received equals done. The finished file must be executable, with no .part file and no
// message left.
TEST_F(DownloadTest, SavesTheBodyBlockByBlockWithOneProgressCallPerBlock) {
  const std::string body = body_of(25000);
  server_.serve("/new", {.body = body});

  ASSERT_EQ(download(server_.url("/new")), community::download_complete);

  ASSERT_EQ(calls_.size(), 3u);
  const std::int32_t done[] = {10240, 20480, 25000};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(calls_[i].total, 25000);
    EXPECT_EQ(calls_[i].done, done[i]);
    EXPECT_EQ(calls_[i].received, done[i]);
    EXPECT_GT(calls_[i].elapsed, 0);
  }
  EXPECT_EQ(saved(), body);
  EXPECT_TRUE(executable());
  EXPECT_FALSE(partial());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(DownloadTest, SendsTheHeaderBlockByteForByteWithoutCaching) {
  server_.serve("/new", {.body = "x"});
  ASSERT_EQ(download(server_.url("/new")), community::download_complete);

  const std::string head = server_.last_request();
  EXPECT_NE(head.find("\r\n" + full_block + "\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nPragma: no-cache\r\n"), std::string::npos) << head;
  EXPECT_EQ(head.find("Range"), std::string::npos) << head;
}

// The .part file holds the first 1000 bytes. The 206 answer has a content length of 24000 (25000 −
// 1000). done counts from the offset (1000 + 10240 = 11240), while received counts only this
// answer's bytes (10240).
TEST_F(DownloadTest, ResumingAsksForTheRestAndAppendsIt) {
  const std::string body = body_of(25000);
  server_.serve("/new", {.body = body, .honour_range = true});
  ASSERT_TRUE(services::write_file(path_ + ".part", body.substr(0, 1000)));

  ASSERT_EQ(download(server_.url("/new"), 1000, true), community::download_complete);

  EXPECT_NE(server_.last_request().find("\r\nRange:bytes=1000-\r\n"), std::string::npos);
  EXPECT_EQ(saved(), body);
  ASSERT_EQ(calls_.size(), 3u);
  EXPECT_EQ(calls_[0].total, 24000);  // the content length of the 206 answer
  EXPECT_EQ(calls_[0].done, 11240);
  EXPECT_EQ(calls_[0].received, 10240);
  EXPECT_EQ(calls_[2].done, 25000);
}

// Two cases where appending would be wrong. First, the server answers the Range request with the
// whole body, so the file must equal the body and not 1000 bytes followed by the full body.
// Second, the .part file holds 999 bytes while the offset says 1000, so no Range line is sent at
// all.
TEST_F(DownloadTest, ResumingStartsOverWhenAppendingWouldCorruptTheFile) {
  const std::string body = body_of(5000);
  // The server ignores the Range line and sends the whole body.
  server_.serve("/whole", {.body = body});
  ASSERT_TRUE(services::write_file(path_ + ".part", body.substr(0, 1000)));
  ASSERT_EQ(download(server_.url("/whole"), 1000, true), community::download_complete);
  EXPECT_EQ(saved(), body);

  // The partial file does not hold as many bytes as the offset says.
  server_.serve("/ranged", {.body = body, .honour_range = true});
  ASSERT_TRUE(services::write_file(path_ + ".part", body.substr(0, 999)));
  ASSERT_EQ(download(server_.url("/ranged"), 1000, true), community::download_complete);
  EXPECT_EQ(server_.last_request().find("Range"), std::string::npos);
  EXPECT_EQ(saved(), body);
}

// 5000 bytes fit in one 10240-byte block, so there is a single call, and the total is 0 because
// the length is unknown.
TEST_F(DownloadTest, WithoutContentLengthTheTotalIsZero) {
  server_.serve("/new", {.body = body_of(5000), .send_content_length = false});
  ASSERT_EQ(download(server_.url("/new")), community::download_complete);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].total, 0);
  EXPECT_EQ(calls_[0].done, 5000);
  EXPECT_EQ(saved(), body_of(5000));
}

// Each case starts from an existing program file. An error page, a redirect page, a body cut at
// 12000 of 25000 bytes, or an empty body must each give download_incomplete and exactly one
// message, and must leave the old file as it was.
TEST_F(DownloadTest, IncompleteDownloadsAreNeverSavedAsTheProgram) {
  const std::string program = "the old download";
  const std::string incomplete = "下载的更新文件不完整，请重试";
  struct Case {
    const char* name;
    HttpReply reply;
    std::string message;
  } cases[] = {
      {"error page",
       {.status = 404, .reason = "Not Found", .body = "<html>not found</html>"},
       "更新服务器没有提供更新文件（HTTP 404），请稍后重试"},
      {"redirect page",
       {.status = 302, .reason = "Found", .body = "<html>moved</html>"},
       "更新服务器没有提供更新文件（HTTP 302），请稍后重试"},
      {"cut-off body", {.body = body_of(25000), .cut_after = 12000}, incomplete},
      {"empty body", {.body = ""}, incomplete},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old file is rewritten before each case, so a case that wrongly replaced it cannot hide
    // the next case's result.
    ASSERT_TRUE(services::write_file(path_, program));
    messages_.clear();
    server_.serve("/bad", c.reply);

    EXPECT_EQ(download(server_.url("/bad")), community::download_incomplete);

    EXPECT_EQ(messages_, std::vector<std::string>{c.message});
    EXPECT_EQ(saved(), program);
  }
}

// An empty string, other schemes, http with no host, and an address with no scheme are all refused
// without sending the server any request.
TEST_F(DownloadTest, AddressesOtherThanHttpAreRefusedBeforeAnyRequest) {
  for (const char* url : {"", "ftp://127.0.0.1/new", "file:///etc/passwd", "http://", "127.0.0.1/new"}) {
    messages_.clear();
    EXPECT_EQ(download(url), community::download_bad_address) << url;
    EXPECT_EQ(messages_, std::vector<std::string>{"更新地址无效"}) << url;
  }
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_FALSE(saved());
}

// closed_port() gives a port with nothing listening. Failing to open the address ends the program
// instead of reporting an incomplete download.
TEST_F(DownloadTest, AnAddressThatCannotBeOpenedEndsTheProgram) {
  const std::string url = "http://127.0.0.1:" + std::to_string(HttpTestServer::closed_port()) + "/new";
  EXPECT_EQ(download(url), community::download_ends_program);
  EXPECT_EQ(messages_, std::vector<std::string>{"不能打开该URL!"});
  EXPECT_FALSE(saved());
}

TEST_F(DownloadTest, AFileThatCannotBeCreatedEndsTheProgram) {
  server_.serve("/new", {.body = "x"});
  // The parent directory does not exist, so the file cannot be created.
  path_ = dir_ + "/missing directory/Quenbo资源社区1.8";
  EXPECT_EQ(download(server_.url("/new")), community::download_ends_program);
  EXPECT_EQ(messages_, std::vector<std::string>{"创建更新任务出错!"});
}

// ---- show_progress --------------------------------------------------------------------------

namespace {

// A bar that keeps its position within 0-100, and a status line.
class FakeDisplay : public community::ProgressDisplay {
 public:
  // The clamp imitates a bar control limited to 0–100, which is why the test checks the status
  // text rather than the bar.
  void set_bar_position(int position) override { bar = std::clamp(position, 0, 100); }
  int bar_position() override { return bar; }
  void set_status_line(std::string_view text) override { status = text; }
  int bar = 0;
  std::string status;
};

}  // namespace

// Percentages are truncated: 10240/25000 is 40.96 and shows 40%, 20480/25000 is 81.92 and shows
// 81%. A total of 0 shows 0%, and done above total stops at 100%. For 30000000, done×100 would be
// 3000000000, beyond the int32 range, yet the line must still read 100%.
TEST(ShowProgress, SetsTheBarAndTheStatusLine) {
  struct Case {
    std::int32_t total, done;
    const char* status;
  } cases[] = {
      {25000, 10240, "Quenbo资源社区1.8  已更新40%"},
      {25000, 20480, "Quenbo资源社区1.8  已更新81%"},
      {25000, 25000, "Quenbo资源社区1.8  已更新100%"},
      {0, 5000, "Quenbo资源社区1.8  已更新0%"},               // no content length
      {24000, 25000, "Quenbo资源社区1.8  已更新100%"},        // resumed: the bar stops at 100
      {30000000, 30000000, "Quenbo资源社区1.8  已更新100%"},  // beyond 21 MB
  };
  for (const Case& c : cases) {
    FakeDisplay display;
    // The elapsed value is fixed at 10, and received is passed equal to done.
    community::show_progress(display, "Quenbo资源社区1.8", c.total, c.done, 10, c.done);
    EXPECT_EQ(display.status, c.status) << c.total << " " << c.done;
  }
}
