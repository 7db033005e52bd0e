// System services: files by GBK name, profile files, the desktop seams, processes and time.
#include "platform/services.h"
#include "platform/text.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace services = platform::services;
using platform::text::utf8_to_gbk;

namespace {

// A fresh directory per test; paths handed to the services are GBK.
class TempDir : public ::testing::Test {
 protected:
  // mkdtemp fills the six X's with a unique suffix and creates the directory, so each test gets
  // its own directory under /tmp and dir_ holds its UTF-8 path.
  void SetUp() override {
    char pattern[] = "/tmp/services_test.XXXXXX";
    dir_ = ::mkdtemp(pattern);
  }
  // Removing the directory with everything in it keeps files from one test out of the next.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Joins the directory and a UTF-8 name with '/', then converts the whole path to GBK, the
  // encoding the services take for file names.
  std::string gbk(std::string_view utf8_name) const { return utf8_to_gbk(dir_ + "/" + std::string(utf8_name)); }
  std::string raw(std::string_view utf8_name) const {
    // Reads through the services themselves; "<missing>" stands for a read that gives no value, so
    // a missing file fails a comparison with any expected content, the empty string included.
    return services::read_file(gbk(utf8_name)).value_or("<missing>");
  }
  // Lists the names exactly as the file system stores them, which shows what encoding the services
  // wrote; directory_iterator gives them in no set order.
  std::vector<std::string> names_on_disk() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
  // Keeps only the permission bits, so tests can compare with 0600 or test the owner-execute bit
  // 0100 without file-type bits getting in the way.
  int mode_of(std::string_view utf8_name) const {
    struct stat info {};
    ::stat((dir_ + "/" + std::string(utf8_name)).c_str(), &info);
    return static_cast<int>(info.st_mode & 0777);
  }
  std::string dir_;
};

}  // namespace

// ---- Files ------------------------------------------------------------------------------------

using FilesTest = TempDir;

// Both names must reach the disk as UTF-8, not as the raw GBK bytes they were passed in.
TEST_F(FilesTest, GbkNamesBecomeUtf8NamesOnDisk) {
  // 誠 is D5 5C in GBK: its trail byte is a backslash and must not split the name.
  ASSERT_TRUE(services::write_file(gbk("更新日志.txt"), "notes"));
  ASSERT_TRUE(services::write_file(gbk("誠.txt"), "x"));
  auto names = names_on_disk();
  // Sorting makes the comparison independent of the iteration order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"更新日志.txt", "誠.txt"}));
  // Confirms the premise of the test: the second GBK byte of this character is 0x5C.
  EXPECT_EQ(utf8_to_gbk("誠"), "\xD5\x5C");
}

// A backslash in a GBK path works as a directory separator: dir_ + "\sub\config.conf" lands in the
// sub directory.
TEST_F(FilesTest, BackslashSeparatesDirectories) {
  std::filesystem::create_directory(dir_ + "/sub");
  ASSERT_TRUE(services::write_file(utf8_to_gbk(dir_) + "\\sub\\config.conf", "a"));
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/sub/config.conf"));
}

TEST_F(FilesTest, WriteAppendReadDelete) {
  const std::string path = gbk("f.bin");
  // Reading a file that does not exist yet gives no value rather than an empty string.
  EXPECT_FALSE(services::read_file(path).has_value());
  // Appending creates the missing file; the zero byte survives because the length 3 is passed
  // explicitly.
  ASSERT_TRUE(services::append_file(path, std::string("a\0b", 3)));
  ASSERT_TRUE(services::append_file(path, "c"));
  // Both appends join: "a\0b" + "c" gives four bytes.
  EXPECT_EQ(raw("f.bin"), std::string("a\0bc", 4));
  // write_file replaces the whole content instead of adding to it.
  ASSERT_TRUE(services::write_file(path, "new"));
  EXPECT_EQ(raw("f.bin"), "new");
  EXPECT_TRUE(services::delete_file(path));
  EXPECT_FALSE(services::file_exists(path));
  // A second delete of a file that is already gone reports failure.
  EXPECT_FALSE(services::delete_file(path));
  // A missing parent directory makes the write fail instead of being created; an empty path fails
  // as well.
  EXPECT_FALSE(services::write_file(gbk("no/such/dir/f"), "x"));
  EXPECT_FALSE(services::write_file("", "x"));
}

TEST_F(FilesTest, OutputFileReplacesOrAppends) {
  const std::string path = gbk("download.exe");
  services::OutputFile out;
  // Replace mode creates or truncates the file; FileAccess::executable is what the owner-execute
  // check below relies on.
  ASSERT_TRUE(out.open(path, services::OutputFile::Mode::replace, services::FileAccess::executable));
  ASSERT_TRUE(out.write("0123456789"));
  EXPECT_EQ(out.size(), 10);
  out.close();
  // Reopening in append mode keeps the content, and size() starts at the 10 bytes already there
  // rather than at 0.
  ASSERT_TRUE(out.open(path, services::OutputFile::Mode::append));
  EXPECT_EQ(out.size(), 10);
  ASSERT_TRUE(out.write("ab"));
  out.close();
  EXPECT_EQ(raw("download.exe"), "0123456789ab");
  // Only the owner-execute bit is checked, whatever else the mode holds.
  EXPECT_EQ(mode_of("download.exe") & 0100, 0100);
  // Replace mode empties an existing file even when nothing is written afterwards.
  ASSERT_TRUE(out.open(path, services::OutputFile::Mode::replace));
  out.close();
  EXPECT_EQ(raw("download.exe"), "");
  // Once closed, write reports failure.
  EXPECT_FALSE(out.write("closed"));
}

TEST_F(FilesTest, OwnerOnlyFilesAreCreatedAndTightenedTo0600) {
  ASSERT_TRUE(services::write_file(gbk("secret"), "x", services::FileAccess::owner_only));
  // A file created with owner_only gets exactly 0600.
  EXPECT_EQ(mode_of("secret"), 0600);
  ::chmod((dir_ + "/open").c_str(), 0644);
  ASSERT_TRUE(services::write_file(gbk("open"), "x"));
  ::chmod((dir_ + "/open").c_str(), 0644);
  // owner_only also narrows an existing file: this one was set to 0644 just before, and the write
  // turns it to 0600.
  ASSERT_TRUE(services::write_file(gbk("open"), "y", services::FileAccess::owner_only));
  EXPECT_EQ(mode_of("open"), 0600);
}

// ---- Profile files ----------------------------------------------------------------------------

using ProfileTest = TempDir;

TEST_F(ProfileTest, WritesCreateFileSectionAndKeysInOrder) {
  const std::string path = gbk("config.conf");
  // The first write creates the file and the [Config] section; the lines it writes end in CR LF.
  ASSERT_TRUE(services::write_profile_string("Config", "account", utf8_to_gbk("张三abc"), path,
                                             services::FileAccess::owner_only));
  // A second key in the same section goes right after the first.
  ASSERT_TRUE(services::write_profile_string("Config", "password", "secret1", path, services::FileAccess::owner_only));
  EXPECT_EQ(raw("config.conf"), utf8_to_gbk("[Config]\r\naccount=张三abc\r\npassword=secret1\r\n"));
  EXPECT_EQ(mode_of("config.conf"), 0600);
  EXPECT_EQ(services::read_profile_string("Config", "account", "", path, 10240), utf8_to_gbk("张三abc"));
}

// Each case writes "new" into a prepared file and expects every other line, comment, blank line
// and line ending to stay byte for byte.
TEST_F(ProfileTest, ChangesTouchOnlyTheirLine) {
  struct Case {
    const char* name;
    const char* section;
    const char* key;
    const char* before;
    const char* after;
  };
  // Keys and sections match ignoring ASCII case and the spaces around '=' ("Account = old" is
  // rewritten as "Account=new" with the stored spelling); the same key under [Other] stays; an
  // added key goes after the section's last key, before the blank line; a file whose lines end in
  // LF gets LF for what is added, an empty one gets CR LF.
  const Case cases[] = {
      {"replace in place", "Config", "account", "; top\n[Other]\naccount=keep\n[Config]\nAccount = old\npassword=p\n",
       "; top\n[Other]\naccount=keep\n[Config]\nAccount=new\npassword=p\n"},
      {"key added at the section's end", "config", "password", "[Config]\r\naccount=a\r\n\r\n[Next]\r\nx=1\r\n",
       "[Config]\r\naccount=a\r\npassword=new\r\n\r\n[Next]\r\nx=1\r\n"},
      {"section added at the end", "Config", "account", "[Other]\nx=1", "[Other]\nx=1\n[Config]\naccount=new\n"},
      {"empty file", "Config", "account", "", "[Config]\r\naccount=new\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = gbk("p.ini");
    // write_file replaces the file for each case, so the cases cannot affect one another.
    ASSERT_TRUE(services::write_file(path, c.before));
    ASSERT_TRUE(services::write_profile_string(c.section, c.key, "new", path));
    EXPECT_EQ(raw("p.ini"), c.after);
  }
}

TEST_F(ProfileTest, ReadsFollowTheProfileRules) {
  const std::string path = gbk("p.ini");
  // Two GBK characters whose trail bytes are 'A' and 'a' name different sections.
  const std::string content =
      "[Config]\r\n  Account =  alice6  \r\nquoted=\"a b\"\r\nempty=\r\n"
      "[\x81\x41]\r\nk=upper trail\r\n[\x81\x61]\r\nk=lower trail\r\n";
  ASSERT_TRUE(services::write_file(path, content));
  struct Case {
    const char* section;
    const char* key;
    const char* file;
    std::size_t buffer;
    const char* expected;
  };
  // Values lose surrounding spaces and one pair of double quotes; a missing key, section or file
  // gives the default. The buffer size counts a terminating zero: 4 keeps "ali", 3 cuts "dflt" to
  // "df", 1 and 0 give "". The last case matches "k" with "K" but picks [\x81\x61], not
  // [\x81\x41], because trail bytes are not case-folded.
  const Case cases[] = {
      {"Config", "account", "p.ini", 10240, "alice6"},
      {"CONFIG", "ACCOUNT", "p.ini", 10240, "alice6"},
      {"Config", "quoted", "p.ini", 10240, "a b"},
      {"Config", "empty", "p.ini", 10240, ""},
      {"Config", "missing", "p.ini", 10240, "dflt"},
      {"Missing", "account", "p.ini", 10240, "dflt"},
      {"Config", "account", "none.ini", 10240, "dflt"},
      {"Config", "account", "p.ini", 4, "ali"},
      {"Config", "missing", "p.ini", 3, "df"},
      {"Config", "account", "p.ini", 1, ""},
      {"Config", "account", "p.ini", 0, ""},
      {"\x81\x61", "K", "p.ini", 10240, "lower trail"},
  };
  for (const Case& c : cases) {
    // Every failure names its section, key and buffer size.
    SCOPED_TRACE(std::string(c.section) + "/" + c.key + " buffer " + std::to_string(c.buffer));
    EXPECT_EQ(services::read_profile_string(c.section, c.key, "dflt", gbk(c.file), c.buffer), c.expected);
  }
}

TEST_F(ProfileTest, RefusesTextsThatWouldCorruptTheFile) {
  const std::string path = gbk("p.ini");
  ASSERT_TRUE(services::write_profile_string("Config", "account", "a", path));
  // A value holding CR LF would start a new line and add a section [Evil], so it is refused; so
  // are a newline in the section, '=' in the key and an empty section.
  EXPECT_FALSE(services::write_profile_string("Config", "password", "x\r\n[Evil]", path));
  EXPECT_FALSE(services::write_profile_string("Con\nfig", "k", "v", path));
  EXPECT_FALSE(services::write_profile_string("Config", "a=b", "v", path));
  EXPECT_FALSE(services::write_profile_string("", "k", "v", path));
  // None of the refused writes changed the file.
  EXPECT_EQ(raw("p.ini"), "[Config]\r\naccount=a\r\n");
  EXPECT_FALSE(services::write_profile_string("Config", "k", "v", gbk("no/dir/p.ini")));
}

// ---- The program and time ---------------------------------------------------------------------

TEST(ProgramTest, DirectoryIsTheExecutablesWithAnOverride) {
  // /proc/self/exe links to the running executable; its directory is everything before the last
  // '/'.
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(services::program_directory(), utf8_to_gbk(exe.substr(0, exe.rfind('/'))));
  EXPECT_EQ(services::program_file_name(), "services_test");
  // The override replaces the real directory until nullopt restores it.
  services::testing::set_program_directory(utf8_to_gbk("/tmp/程序"));
  EXPECT_EQ(services::program_directory(), utf8_to_gbk("/tmp/程序"));
  services::testing::set_program_directory(std::nullopt);
  EXPECT_EQ(services::program_directory(), utf8_to_gbk(exe.substr(0, exe.rfind('/'))));
}

TEST(TimeTest, TicksAdvanceAndTheDateCanBeFixed) {
  // The tick count is 32-bit unsigned, so the subtraction below gives the elapsed time even if the
  // counter wraps in between.
  const std::uint32_t before = services::milliseconds_since_start();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GE(services::milliseconds_since_start() - before, 20u);
  const services::LocalDate today = services::local_date();
  // The real date is unknown, so only loose bounds are checked.
  EXPECT_GE(today.month, 1);
  EXPECT_LE(today.day, 31);
  // The fixed date is cleared at the end so later tests see the real date again.
  services::testing::set_local_date(services::LocalDate{2018, 9, 21});
  EXPECT_EQ(services::local_date().month, 9);
  EXPECT_EQ(services::local_date().day, 21);
  services::testing::set_local_date(std::nullopt);
}

// ---- The desktop ------------------------------------------------------------------------------

TEST(DesktopTest, CaptureRecordsOpenedAddressesAndClipboardTexts) {
  // While capture is on, opened addresses and clipboard writes are recorded; clearing first drops
  // anything left by earlier tests.
  services::testing::capture_desktop(true);
  services::testing::clear_captured();
  const std::string address = utf8_to_gbk("http://127.0.0.1/资源?a=1&b=2");
  EXPECT_TRUE(services::open_address(address));
  // An empty address is refused, and it is not recorded: the list below holds one address.
  EXPECT_FALSE(services::open_address(""));
  EXPECT_TRUE(services::set_clipboard_text(utf8_to_gbk("地址")));
  EXPECT_EQ(services::testing::opened_addresses(), std::vector<std::string>{address});
  EXPECT_EQ(services::testing::clipboard_writes(), std::vector<std::string>{utf8_to_gbk("地址")});
  // clipboard_text gives the text back in GBK.
  EXPECT_EQ(services::clipboard_text(), utf8_to_gbk("地址"));
  services::testing::capture_desktop(false);
}

TEST(DesktopTest, ClipboardHoldsUtf8AlsoWhenSetFromAWorker) {
  ASSERT_TRUE(services::set_clipboard_text(utf8_to_gbk("复制地址成功")));
  // The Qt clipboard holds the text decoded to Unicode, not the GBK bytes.
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "复制地址成功");
  std::atomic<bool> done = false;
  std::thread worker([&] {
    services::set_clipboard_text(utf8_to_gbk("http://127.0.0.1/下载"));
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "http://127.0.0.1/下载");
  EXPECT_EQ(services::clipboard_text(), utf8_to_gbk("http://127.0.0.1/下载"));
}

// ---- Processes and threads --------------------------------------------------------------------

namespace {

bool process_listed(int pid) {
  // Each call scans a fresh process list.
  for (const auto& process : services::list_processes()) {
    if (process.pid == pid) return true;
  }
  return false;
}

}  // namespace

TEST(ProcessTest, StartListFindAndEnd) {
  // A successful start gives a pid above 0; a program that cannot be started gives 0, as the last
  // check shows.
  const int pid = services::start_program("/bin/sleep", {"30"});
  ASSERT_GT(pid, 0);
  bool named_sleep = false;
  for (const auto& process : services::list_processes()) {
    // exe_name is the bare name, without a directory.
    if (process.pid == pid) named_sleep = process.exe_name == "sleep";
  }
  EXPECT_TRUE(named_sleep);
  // find_process matches names ignoring ASCII case and gives 0 when nothing matches.
  EXPECT_GT(services::find_process("SLEEP"), 0);
  EXPECT_EQ(services::find_process("no-such-program.exe"), 0);
  EXPECT_TRUE(services::end_process(pid));
  // The ended process may stay listed for a moment, so the list is polled for up to five seconds.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (process_listed(pid) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_FALSE(process_listed(pid));
  EXPECT_EQ(services::start_program("/no/such/program"), 0);
}

TEST(ProcessTest, NeverSignalsProcessGroups) {
  // kill() reads 0 and -1 as process groups, so end_process refuses both.
  EXPECT_FALSE(services::end_process(0));
  EXPECT_FALSE(services::end_process(-1));
}

TEST(ProcessDeathTest, EndingTheOwnProcessExitsWithTheCode) {
  // EXPECT_EXIT runs the call in a child process, which must exit with code 7.
  EXPECT_EXIT(services::end_process(services::current_process_id(), 7), ::testing::ExitedWithCode(7), "");
}

TEST(ThreadTest, StartedThreadRunsDetached) {
  std::atomic<int> ran = 0;
  ASSERT_TRUE(services::start_thread([&] { ran = 1; }));
  // A null callable is refused; the valid one runs on its own thread, so the test waits up to five
  // seconds for it.
  EXPECT_FALSE(services::start_thread(nullptr));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (ran == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_EQ(ran, 1);
}
