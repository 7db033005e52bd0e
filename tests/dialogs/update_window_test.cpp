// The update window as a user meets it: creation, the download through "开始更新" on a worker
// thread, "启动" handing over to the new program, "退出", closing, and the start-up's offer.
#include "dialogs/update_window.h"

#include "community/restart.h"
#include "update_window_fixture.h"

#include <sys/stat.h>

#include <algorithm>

using namespace update_test;

TEST_F(UpdateWindowTest, CreationShowsTheNotesAndTheLatestVersion) {
  dialogs::UpdateWindow update(settings());
  ASSERT_TRUE(update.load(false));
  forms::Form& form = update.form();

  EXPECT_EQ(form.caption(), "Quenbo社区-自动更新");
  // The notes appear with a leading "*" before the published text.
  EXPECT_EQ(form.text(controls::notes), "*1. 新增自动更新\r\n2. 修复若干问题");
  EXPECT_EQ(form.text(controls::latest_version), "最新版本： 1.8");
  EXPECT_EQ(form.text(controls::start), "开始更新");
  EXPECT_EQ(form.text(controls::quit), "退出");
  EXPECT_EQ(form.position(controls::progress), 0);
  EXPECT_EQ(window::window_rect(form.handle()).width(), 336);
}

TEST_F(UpdateWindowTest, StartDownloadsTheNewProgramIntoTheProgramDirectory) {
  const std::string program(25000, 'p');
  // 25000 bytes make a file big enough to arrive in more than one read.
  serve_signed("/new", {.body = program});
  dialogs::UpdateWindow update(settings());
  ASSERT_TRUE(update.load(false));

  download(update);

  forms::Form& form = update.form();
  EXPECT_EQ(form.text(controls::status), "Quenbo资源社区1.8 更新完成√ ");
  EXPECT_EQ(form.text(controls::start), "启动");
  EXPECT_EQ(form.position(controls::progress), 100);
  EXPECT_EQ(file("Quenbo资源社区1.8"), program);
  struct stat info {};
  ASSERT_EQ(::stat(services::native_path(dir_ + "/Quenbo资源社区1.8").c_str(), &info), 0);
  // The saved program file must be executable by its owner, so that "启动" can run it.
  EXPECT_NE(info.st_mode & S_IXUSR, 0u);
  EXPECT_TRUE(message_texts().empty());
}

TEST_F(UpdateWindowTest, TheStatusLineFollowsEveryBlock) {
  // One 10240-byte block every 400 ms, so that every label stays long enough to be seen.
  serve_signed("/new", {.body = std::string(25000, 'p'), .chunk_size = 10240, .chunk_delay_ms = 400});
  dialogs::UpdateWindow update(settings());
  ASSERT_TRUE(update.load(false));
  forms::Form& form = update.form();

  std::vector<std::string> seen;
  ASSERT_TRUE(form.click(controls::start));
  ASSERT_TRUE(pump_until([&] {
    const std::string status = form.text(controls::status);
    // Only changes are recorded, so each label appears once in seen, however many pumps it spans.
    if (!status.empty() && (seen.empty() || seen.back() != status)) seen.push_back(status);
    return form.is_enabled(controls::start);
  }));

  // The quick steps (the file name before the first block, 100% right before the end) may
  // pass between two looks; the others must be seen, in this order.
  const std::vector<std::string> steps = {"Quenbo资源社区1.8", "Quenbo资源社区1.8  已更新40%",
                                          "Quenbo资源社区1.8  已更新81%", "Quenbo资源社区1.8  已更新100%",
                                          "Quenbo资源社区1.8 更新完成√ "};
  std::vector<std::string> expected_seen;
  for (const std::string& step : steps) {
    // The quick steps are expected only if they were actually caught; the others must be present,
    // in order.
    const bool quick = step == steps[0] || step == steps[3];
    if (!quick || std::find(seen.begin(), seen.end(), step) != seen.end()) expected_seen.push_back(step);
  }
  EXPECT_EQ(seen, expected_seen);
}

TEST_F(UpdateWindowTest, StartIsDisabledWhileADownloadRuns) {
  // 25 slow pieces: the download is still running when the second click comes.
  serve_signed("/new", {.body = std::string(25000, 'p'), .chunk_size = 1000, .chunk_delay_ms = 20});
  dialogs::UpdateWindow update(settings());
  ASSERT_TRUE(update.load(false));
  forms::Form& form = update.form();

  ASSERT_TRUE(form.click(controls::start));
  // The click is refused while the button is disabled.
  EXPECT_FALSE(form.click(controls::start));
  ASSERT_TRUE(pump_until([&] { return form.is_enabled(controls::start); }));

  const std::vector<std::string> requests = server_.requests();
  // The trailing space in the prefix excludes the "/new.sig" requests, so exactly one program
  // download is counted.
  EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                          [](const std::string& r) { return r.rfind("GET /new ", 0) == 0; }),
            1);
  EXPECT_EQ(form.text(controls::start), "启动");
}

TEST_F(UpdateWindowTest, AFailedDownloadLeavesTheWindowWaiting) {
  // A 404 must leave no file, keep "开始更新" for a retry and not end the program.
  server_.serve("/new", {.status = 404, .reason = "Not Found", .body = "<html>404</html>"});
  dialogs::UpdateWindow update(settings());
  ASSERT_TRUE(update.load(false));

  download(update);

  EXPECT_EQ(message_texts(), std::vector<std::string>{"更新服务器没有提供更新文件（HTTP 404），请稍后重试"});
  EXPECT_EQ(forms::testing::message_boxes().at(0).title, "信息：");
  EXPECT_EQ(update.form().text(controls::start), "开始更新");
  EXPECT_FALSE(file("Quenbo资源社区1.8"));
  EXPECT_TRUE(exit_codes_.empty());
}

// The download reports; the window tells the user and then ends the program.
TEST_F(UpdateWindowTest, AnAddressThatCannotBeOpenedIsToldAndEndsTheProgram) {
  dialogs::UpdateSettings unreachable = settings();
  // A closed port makes the connection itself fail, which unlike an HTTP error ends the program
  // with code 0.
  unreachable.download_url = "http://127.0.0.1:" + std::to_string(HttpTestServer::closed_port()) + "/new";
  dialogs::UpdateWindow update(unreachable);
  ASSERT_TRUE(update.load(false));

  download(update);

  EXPECT_EQ(message_texts(), std::vector<std::string>{"不能打开该URL!"});
  EXPECT_EQ(exit_codes_, std::vector<int>{0});
  EXPECT_FALSE(file("Quenbo资源社区1.8"));
}

TEST_F(UpdateWindowTest, BadAddressesAndVersionsAreRefusedBeforeAnyRequest) {
  // An empty address, a scheme other than http, and a version containing "/" and ".." must each be
  // refused before any request.
  dialogs::UpdateSettings cases[] = {settings(), settings(), settings()};
  cases[0].download_url = "";
  cases[1].download_url = "ftp://127.0.0.1/new";
  cases[2].latest_version = "1.8/../../elsewhere";
  for (const auto& c : cases) {
    forms::testing::clear_recorded();
    dialogs::UpdateWindow update(c);
    ASSERT_TRUE(update.load(false));
    download(update);
    EXPECT_EQ(message_texts(), std::vector<std::string>{"更新地址无效"}) << c.download_url << c.latest_version;
  }
  // No case may reach the server.
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(UpdateWindowTest, LaunchStartsTheNewProgramLeavesTheMarkerAndEndsOnlyItself) {
  // Another program that has the old program's file name: it is not this one and keeps running.
  const std::string old_version = "7." + std::to_string(::getpid());
  const std::string old_name = community::program_file_name_for(old_version);
  // A copy of /bin/sleep runs under the old program's name for 30 seconds.
  fs::copy_file("/bin/sleep", services::native_path(dir_ + "/" + old_name));
  const int other = services::start_program(dir_ + "/" + old_name, {"30"});
  ASSERT_GT(other, 0);
  ASSERT_TRUE(pump_until([&] { return services::find_process(old_name) != 0; }));
  // The "new program" leaves a trace when it starts.
  serve_signed("/new", {.body = "#!/bin/sh\necho started > \"$(dirname \"$0\")/started.txt\"\n"});
  dialogs::UpdateSettings with_old_version = settings();
  with_old_version.program_version = old_version;
  dialogs::UpdateWindow update(with_old_version);
  ASSERT_TRUE(update.load(false));
  download(update);
  ASSERT_EQ(update.form().text(controls::start), "启动");

  ASSERT_TRUE(update.form().click(controls::start));

  EXPECT_TRUE(pump_until([&] { return file("started.txt").has_value(); }));
  // tembra.txt is expected to hold the old program's file name.
  EXPECT_EQ(file("tembra.txt"), old_name);
  EXPECT_EQ(exit_codes_, std::vector<int>{0});
  ::usleep(200'000);
  // After a short wait, the other process with the old name must still be running: launching ends
  // only this program, through the end routine.
  EXPECT_EQ(services::find_process(old_name), other);
  services::end_process(other);
}

TEST_F(UpdateWindowTest, LaunchKeepsTheOldProgramWhenTheNewOneCannotStart) {
  serve_signed("/new", {.body = "x"});
  dialogs::UpdateWindow update(settings());
  ASSERT_TRUE(update.load(false));
  download(update);
  // Deleting the downloaded file makes the launch fail.
  ASSERT_TRUE(services::delete_file(dir_ + "/Quenbo资源社区1.8"));

  forms::testing::clear_recorded();
  ASSERT_TRUE(update.form().click(controls::start));

  EXPECT_EQ(message_texts(), std::vector<std::string>{"新版本程序无法启动，请重新下载更新"});
  // The button falls back so that the download can be run again.
  EXPECT_EQ(update.form().text(controls::start), "开始更新");  // a new download can be tried
  EXPECT_FALSE(file("tembra.txt"));
  EXPECT_TRUE(exit_codes_.empty());
}

TEST_F(UpdateWindowTest, QuitAndClosingEndTheProgram) {
  dialogs::UpdateWindow update(settings());
  ASSERT_TRUE(update.load(false));
  // Both "退出" and destroying the window end the program, so two exit codes of 0 are recorded.
  ASSERT_TRUE(update.form().click(controls::quit));
  EXPECT_EQ(exit_codes_, std::vector<int>{0});
  ASSERT_TRUE(update.form().destroy());
  EXPECT_EQ(exit_codes_, (std::vector<int>{0, 0}));
}

TEST_F(UpdateWindowTest, OfferUpdateRunsTheWindowOnlyForAnotherVersion) {
  bool hidden = false;
  dialogs::UpdateSettings same = settings();
  same.latest_version = "1.7";
  // The same version is not offered: the hide callback is not run and no notes file is written.
  EXPECT_FALSE(dialogs::offer_update(same, [&] { hidden = true; }));
  EXPECT_FALSE(hidden);
  EXPECT_FALSE(services::file_exists("更新日志.txt"));

  // Closes the modal window once it is up, as a user would.
  const std::uintptr_t closer =
      window::set_timer(0, 0, 20, [](window::handle, unsigned, std::uintptr_t, std::uint32_t) {
        const window::handle active = window::get_active();
        if (active != 0) window::post(active, window::WM_CLOSE);
      });
  EXPECT_TRUE(dialogs::offer_update(settings(), [&] { hidden = true; }));
  window::kill_timer(0, closer);
  EXPECT_TRUE(hidden);
  // The notes are written to 更新日志.txt in the current directory, which the fixture sets to the
  // program directory.
  EXPECT_EQ(services::read_file("更新日志.txt"), settings().update_notes);
  EXPECT_EQ(exit_codes_, std::vector<int>{0});
}
