// The update window's test bench: a program directory of its own, a local server with the new
// program file and its signature, and the messages and endings the window caused.
#pragma once

#include "community/program_control.h"
#include "dialogs/update_window.h"
#include "http_test_server.h"
#include "platform/forms.h"
#include "platform/services.h"
#include "platform/window.h"
#include "scratch_directory.h"
#include "update_signing.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace update_test {

namespace forms = platform::forms;
namespace services = platform::services;
namespace window = platform::window;
namespace controls = dialogs::update_controls;
namespace fs = std::filesystem;
using test_support::HttpReply;
using test_support::HttpTestServer;

// Pumps the window system until the condition holds or about five seconds have passed.
inline bool pump_until(const std::function<bool()>& condition) {
  for (int waited_ms = 0; !condition(); waited_ms += 2) {
    if (waited_ms > 5000) return false;
    window::pump();
    ::usleep(2000);
  }
  return true;
}

// A program directory of its own, a server with the new program file, and the messages and
// endings the window caused (the test process does not really end).
class UpdateWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test_support::make_scratch_directory("update_window_test");
    ASSERT_FALSE(dir_.empty());
    services::testing::set_program_directory(dir_);
    previous_cwd_ = fs::current_path();
    fs::current_path(dir_);
    ASSERT_TRUE(server_.listening());
    forms::testing::intercept_message_boxes(true);
    forms::testing::clear_recorded();
    community::testing::set_end_routine([this](int code) { exit_codes_.push_back(code); });
  }
  void TearDown() override {
    community::testing::set_end_routine(nullptr);
    forms::testing::intercept_message_boxes(false);
    services::testing::set_program_directory(std::nullopt);
    fs::current_path(previous_cwd_);
    fs::remove_all(dir_);
  }

  dialogs::UpdateSettings settings(std::string url_path = "/new") const {
    return {.program_version = "1.7",
            .latest_version = "1.8",
            .download_url = server_.url(url_path),
            .update_notes = "1. 新增自动更新\r\n2. 修复若干问题",
            .update_key = test_support::test_update_public_key()};
  }
  // Serves a program file and, at its address + ".sig", its signature by the tests' key.
  void serve_signed(const std::string& path, HttpReply reply) {
    server_.serve(path + ".sig", {.body = test_support::update_signature(reply.body)});
    server_.serve(path, std::move(reply));
  }
  static std::vector<std::string> message_texts() {
    std::vector<std::string> texts;
    for (const auto& box : forms::testing::message_boxes()) texts.push_back(box.text);
    return texts;
  }
  // Clicks "开始更新" and waits until the button is enabled again.
  static void download(dialogs::UpdateWindow& update) {
    forms::Form& form = update.form();
    ASSERT_TRUE(form.click(controls::start));
    ASSERT_TRUE(pump_until([&] { return form.is_enabled(controls::start); }));
  }
  std::optional<std::string> file(std::string_view name) const {
    return services::read_file(dir_ + "/" + std::string(name));
  }

  HttpTestServer server_;
  std::string dir_;
  fs::path previous_cwd_;
  std::vector<int> exit_codes_;
};

}  // namespace update_test
