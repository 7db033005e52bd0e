// MainWindow: the program's main window. Its creation handler is the start of the program:
// caption, clean-up after a restart, the drawn host with the content, the announcement ticker,
// the community, the visit count, the settings row and the version check.
#pragma once

#include "client/category_loader.h"
#include "client/main_content.h"
#include "client/member_panel.h"
#include "client/program_state.h"
#include "community/community.h"
#include "platform/forms.h"

#include <memory>
#include <string>
#include <string_view>

namespace client {

// Menu item ids of the menu "操作".
namespace menu_item {
inline constexpr int open = 1;
inline constexpr int copy_address = 2;
}  // namespace menu_item

// What start-up talks to: the compiled-in deployment values unless a test gives its own.
struct StartupOptions {
  community::DatabaseAddress database = community::deployment_database();
  community::VisitCounterSettings visit_counter = community::deployment_visit_counter();
  std::string site_id;  // empty: the compiled-in site identifier
  int show_effect_ms = 3000;
};

// The outcome of the connection and settings step: running; the server did not answer; the
// server answered but the settings row was missing or unreadable; another version published.
enum class StartupResult { pending, running, server_unreachable, settings_unreadable, update_offered };

// Said when the server answered but the client's settings could not be read.
inline constexpr std::string_view settings_unreadable_text = "社区服务器已连接，但无法读取客户端设置";

class MainWindow {
 public:
  explicit MainWindow(StartupOptions options = {});
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  static platform::forms::FormLayout layout();

  // Creates the window; the creation handler runs the start sequence.
  bool load() { return form_->load(); }
  platform::forms::Form& form() { return *form_; }
  // The content; the framework is started with its edit menu before the window is loaded.
  MainObjects& objects() { return *objects_; }
  // The member panel, once the window is created.
  MemberPanel* member_panel() { return member_panel_.get(); }
  // The program's shared texts and community, which live as long as the window object.
  ProgramState& state() { return state_; }
  StartupResult startup_result() const { return result_; }

 private:
  void on_create();
  void attach_host();
  StartupResult connect_and_check_version();
  StartupResult check_version();
  void finish_late_startup();
  void on_ticker();
  void on_list_double_click();
  void load_category(community::sql::Category category);

  StartupOptions options_;
  // First in, last out: everything below may refer to it.
  ProgramState state_;
  StartupResult result_ = StartupResult::pending;
  TickerClock ticker_clock_;
  // Declared before the form: the content outlives the window it is drawn on.
  std::unique_ptr<MainObjects> objects_;
  CategoryLoader loader_;
  // Made with the content's controls when the window is created.
  std::unique_ptr<MemberPanel> member_panel_;
  std::unique_ptr<platform::forms::Form> form_;
};

}  // namespace client
