// The Win32 backend of the system services: GBK names reach the file system as the wide
// names they stand for, profile files are changed in place, the real clipboard carries
// Chinese text, and processes are started, found and ended.
#include "platform/services.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace services = platform::services;
namespace fs = std::filesystem;
using platform::text::utf8_to_gbk;

namespace {

class Win32Files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / fs::path(u8"服务测试");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The directory as GBK, with the separator the caller chose.
  std::string gbk(std::string_view utf8_name, char separator = '\\') const {
    return utf8_to_gbk(reinterpret_cast<const char*>(dir_.u8string().c_str())) + separator + utf8_to_gbk(utf8_name);
  }
  bool on_disk(std::u8string_view name) const { return fs::exists(dir_ / fs::path(name)); }
  fs::path dir_;
};

}  // namespace

TEST_F(Win32Files, GbkNamesAreTheWideNamesOnDisk) {
  // 誠 is D5 5C in GBK: its trail byte is a backslash and must not split the name.
  const struct {
    const char* utf8;
    const char8_t* wide;
    char separator;
  } cases[] = {{"更新日志.txt", u8"更新日志.txt", '\\'}, {"誠.ini", u8"誠.ini", '/'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    ASSERT_TRUE(services::write_file(gbk(c.utf8, c.separator), "one"));
    EXPECT_TRUE(on_disk(c.wide));
    ASSERT_TRUE(services::append_file(gbk(c.utf8), "two"));
    EXPECT_EQ(services::read_file(gbk(c.utf8)).value_or("<missing>"), "onetwo");
    EXPECT_TRUE(services::delete_file(gbk(c.utf8)));
    EXPECT_FALSE(on_disk(c.wide));
    EXPECT_FALSE(services::read_file(gbk(c.utf8)).has_value());
  }
}

TEST_F(Win32Files, OutputFileResumesAtItsSize) {
  const std::string path = gbk("下载.exe");
  services::OutputFile file;
  ASSERT_TRUE(file.open(path, services::OutputFile::Mode::replace));
  ASSERT_TRUE(file.write("abc"));
  ASSERT_TRUE(file.close());
  ASSERT_TRUE(file.open(path, services::OutputFile::Mode::append));
  EXPECT_EQ(file.size(), 3);
  ASSERT_TRUE(file.write("def"));
  file.close();
  EXPECT_EQ(services::read_file(path).value_or(""), "abcdef");
}

TEST_F(Win32Files, ProfileChangesReplaceTheFileInPlace) {
  const std::string path = gbk("配置.ini");
  ASSERT_TRUE(services::write_file(path, "; note\r\n[User]\r\nname=old\r\n"));
  ASSERT_TRUE(services::write_profile_string("user", "NAME", utf8_to_gbk("小明"), path));
  ASSERT_TRUE(services::write_profile_string("Server", "port", "3306", path));
  EXPECT_EQ(services::read_file(path).value_or(""),
            "; note\r\n[User]\r\nname=" + utf8_to_gbk("小明") + "\r\n[Server]\r\nport=3306\r\n");
  EXPECT_EQ(services::read_profile_string("USER", "name", "", path, 64), utf8_to_gbk("小明"));
  EXPECT_FALSE(on_disk(u8"配置.ini.new"));
}

TEST(Win32Program, DirectoryAndFileNameAreTheExecutables) {
  const std::string name = services::program_file_name();
  EXPECT_TRUE(name.ends_with(".exe")) << name;
  EXPECT_TRUE(services::file_exists(services::program_directory() + "\\" + name));
}

TEST(Win32Desktop, ClipboardCarriesChineseText) {
  ASSERT_TRUE(services::set_clipboard_text(utf8_to_gbk("复制地址成功")));
  EXPECT_EQ(services::clipboard_text(), utf8_to_gbk("复制地址成功"));
}

// The child process the process test starts: it waits to be ended.
TEST(Win32Process, DISABLED_WaitsToBeEnded) { std::this_thread::sleep_for(std::chrono::seconds(30)); }

TEST(Win32Process, StartFindAndEnd) {
  const std::string self = services::program_directory() + "\\" + services::program_file_name();
  const int pid = services::start_program(
      self, {"--gtest_also_run_disabled_tests", "--gtest_filter=Win32Process.DISABLED_WaitsToBeEnded"});
  ASSERT_GT(pid, 0);
  auto listed = [pid] {
    for (const services::ProcessEntry& process : services::list_processes()) {
      if (process.pid == pid) return process.exe_name;
    }
    return std::string();
  };
  EXPECT_TRUE(platform::text::equal_ignoring_ascii_case(listed(), services::program_file_name()));
  EXPECT_TRUE(services::end_process(pid, 3));
  for (int i = 0; i < 100 && !listed().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(listed(), "");
  EXPECT_FALSE(services::end_process(0));
}
