// A main window started against a scratch copy of the demo database, in a scratch program
// directory, with the visit statistics' address page served by the test (`page_` at "/ip") and
// the main window's messages recorded.
#pragma once

#include "client/main_messages.h"
#include "client/main_window.h"
#include "dui/controls/caption_button.h"
#include "dui/core/framework.h"
#include "http_test_server.h"
#include "platform/services.h"
#include "platform/testing.h"
#include "support/scratch_directory.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace test_support {

class MainWindowFixture : public ::testing::Test {
 protected:
  explicit MainWindowFixture(std::string scratch_name) : scratch_name_(std::move(scratch_name)) {}

  void SetUp() override {
    ASSERT_TRUE(db_.ok()) << db_.error();
    dui::install_caption_parts();
    dui::init_framework();
    platform::testing::reset_input_and_loop();
    directory_ = make_scratch_directory(scratch_name_);
    ASSERT_FALSE(directory_.empty());
    platform::services::testing::set_program_directory(directory_);
    options_.database = {db_.server().host, db_.server().user, db_.server().password, db_.name(), db_.server().port};
    options_.visit_counter.database = options_.database;
    options_.visit_counter.ip_page_url = page_.url("/ip");
    client::testing::set_main_message_routine([this](std::string_view text) { messages_.emplace_back(text); });
  }
  void TearDown() override {
    platform::testing::watch_presentations({});
    main_window_.reset();
    client::testing::set_main_message_routine({});
    platform::services::testing::set_program_directory(std::nullopt);
    std::filesystem::remove_all(directory_);
  }

  ScratchDatabase db_{ScratchDatabase::Contents::demo};
  HttpTestServer page_;
  client::StartupOptions options_;
  std::unique_ptr<client::MainWindow> main_window_;
  std::string directory_;
  std::vector<std::string> messages_;

 private:
  std::string scratch_name_;
};

}  // namespace test_support
