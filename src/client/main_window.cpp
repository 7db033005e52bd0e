/*
 * Starts the program from the main window's creation handler and serves the window's timer and
 * menu. The constructor wires the handlers and the community; on_create builds the drawn content
 * and the member panel, then connects and reads the settings. The start-up result decides whether
 * the announcement is shown, the resources load or a message is given. When the server cannot be
 * reached, the community keeps a late-start routine that finishes the settings step once an action
 * reaches it. The ticker handler moves the announcement by the steps the wall clock says are due.
 */
#include "client/main_window.h"

#include "client/category_loader.h"
#include "client/main_content.h"
#include "client/main_messages.h"
#include "client/member_panel.h"
#include "client/resource_actions.h"
#include "client/statement_worker.h"
#include "community/restart.h"
#include "community/server_failure.h"
#include "community/statements.h"
#include "deployment.h"
#include "dialogs/update_window.h"
#include "quenbo_resources.h"

namespace client {
namespace {

namespace forms = platform::forms;

// These names must match the timers declared in layout(), which is how the handlers find them.
constexpr const char* kTicker = "时钟2";
constexpr const char* kSpareTimer = "时钟1";
constexpr const char* kMenu = "操作";

}  // namespace

MainWindow::MainWindow(StartupOptions options)
    : options_(std::move(options)),
      objects_(std::make_unique<MainObjects>()),
      form_(std::make_unique<forms::Form>(layout())) {
  // An empty site identifier in the options falls back to the compiled-in one.
  if (options_.site_id.empty()) options_.site_id = deployment::stats_site_id;
  state_.community = community::make_community({options_.database, options_.visit_counter});
  // The window keeps painting while its handlers wait for the server.
  run_community_calls_off_ui_thread();
  form_->on_create([this] { on_create(); });
  form_->on_timer(kTicker, [this] { on_ticker(); });
  form_->on_menu(menu_item::open, [this] { open_resource(state_, objects_->resource_list); });
  form_->on_destroy([] { platform::window::post_quit(0); });
  form_->on_menu(menu_item::copy_address, [this] { copy_resource_address(state_, objects_->resource_list); });
}

// The late-start routine captures this, so it is dropped before the window's members go.
MainWindow::~MainWindow() { state_.community->set_late_start({}); }

forms::FormLayout MainWindow::layout() {
  forms::FormLayout layout;
  layout.x = 50;
  layout.y = 50;
  layout.width = 503;
  layout.height = 441;
  layout.caption = "!";
  // Both timers are declared with interval 0. The ticker only gets its period in on_create, after
  // the announcement's label can exist.
  layout.timers = {{kTicker, 0}, {kSpareTimer, 0}};
  layout.menus = {{kMenu, {{menu_item::open, "打开"}, {menu_item::copy_address, "复制地址"}}}};
  return layout;
}

void MainWindow::on_create() {
  state_.program_version = "1.7";
  form_->set_caption(community::main_window_caption(state_.program_version));
  state_.restart_leftover = community::clean_up_after_restart();
  state_.main_window_handle = form_->handle();
  attach_host();

  // The content is built here, on the user-interface thread, so that it exists before the
  // first load; the load and the announcement follow the connection and settings step.
  ContentRoutines routines;
  routines.load_category = [this](community::sql::Category category) { load_category(category); };
  routines.show_member_panel = [this] { member_panel_->show(); };
  routines.open_transfer_window = [this] { member_panel_->open_transfer_window(); };
  routines.open_submit_window = [this] { member_panel_->open_submit_window(); };
  routines.list_double_click = [this] { on_list_double_click(); };
  MainObjects& objects = *objects_;
  build_main_content(objects, state_.main_window_handle, routines);
  // While a category loads, a click on a category replaces the load at once; while anything
  // else waits for the server, it waits its turn.
  for (int index :
       {button_index::featured, button_index::source_code, button_index::software_tools, button_index::offers}) {
    // Only the four category buttons take a press while a category loads, so that a new category
    // replaces a running load.
    objects.main_buttons[static_cast<std::size_t>(index)].set_press_while_busy([this] { return loader_.loading(); });
  }
  member_panel_ = std::make_unique<MemberPanel>(
      state_,
      MemberPanelControls{browser_screens(objects), &objects.main_labels[label_index::coins],
                          &objects.main_labels[label_index::submissions], &objects.main_labels[label_index::receipt]});
  // The clock starts when the timer does, so the first steps are counted from this moment and not
  // from zero.
  form_->set_timer_interval(kTicker, TickerClock::period_ms);
  ticker_clock_.start(platform::window::tick_count());

  result_ = connect_and_check_version();
  // The offer has already hidden the window through the callback given in check_version, so
  // nothing more is built.
  if (result_ == StartupResult::update_offered) return;
  create_announcement(*objects_, state_.main_window_handle, state_.settings.announcement);
  // The announcement is still created here, from whatever settings the row holds. The resources
  // are not loaded, and the late start fills in the text later.
  if (result_ == StartupResult::server_unreachable) {
    tell_in_main_window(state_.main_window_handle, community::server_unreachable_text);
    return;
  }
  load_category(community::sql::Category::source_code);
  // A server without a readable settings row still lists its resources; no update is offered,
  // since no version was read.
  if (result_ == StartupResult::settings_unreadable) {
    tell_in_main_window(state_.main_window_handle, settings_unreadable_text);
  }
}

void MainWindow::attach_host() {
  const std::span<const unsigned char> skin = resources::main_skin_jpg();
  dui::HostOptions host;
  host.skin_image = std::string(reinterpret_cast<const char*>(skin.data()), skin.size());
  host.features = dui::feature::icon | dui::feature::title | dui::feature::close_button | dui::feature::minimize_button;
  host.window_alpha = 250;
  host.image_placement = 1;
  host.corner_radius = 7;
  host.nine_grid = {};
  dui::Ex_Window& main_host = objects_->main_host;
  // A failed create leaves the host unshown and skips the effects.
  if (!main_host.create(state_.main_window_handle, host)) return;  // the window is already gone
  main_host.show(dui::window_effect::zoom, options_.show_effect_ms);
  main_host.set_close_effect(dui::window_effect::pop);
}

StartupResult MainWindow::connect_and_check_version() {
  state_.community->open();
  state_.community->count_visit(options_.site_id);
  // Only a settings row that was read carries a version to compare, so only that case checks for
  // an update.
  switch (state_.community->read_settings(state_.settings)) {
    case community::SettingsOutcome::read: return check_version();
    case community::SettingsOutcome::unreadable: return StartupResult::settings_unreadable;
    case community::SettingsOutcome::unreachable: break;
  }
  // Without a server the settings are read once an action reaches it.
  state_.community->set_late_start([this] { finish_late_startup(); });
  return StartupResult::server_unreachable;
}

StartupResult MainWindow::check_version() {
  const dialogs::UpdateSettings update{state_.program_version, state_.settings.latest_version,
                                       state_.settings.download_url, state_.settings.update_notes,
                                       deployment::update_public_key};
  // When an update is offered, the window is hidden and the result is update_offered; otherwise
  // the program runs.
  return dialogs::offer_update(update, [this] { form_->show(false); }) ? StartupResult::update_offered
                                                                       : StartupResult::running;
}

// The settings step start-up could not make: the announcement and the version check.
void MainWindow::finish_late_startup() {
  // If the settings still cannot be read, the routine does nothing.
  if (state_.community->read_settings(state_.settings) != community::SettingsOutcome::read) return;
  dui::Ex_Label& announcement = objects_->main_labels[label_index::announcement];
  // The label exists only if start-up got as far as creating the announcement.
  if (announcement.is_live()) {
    announcement.text("公告：" + state_.settings.announcement);
    fit_announcement(announcement);
  }
  result_ = check_version();
}

void MainWindow::on_ticker() {
  dui::Ex_Label& announcement = objects_->main_labels[label_index::announcement];
  // After a stall, several steps run in one firing, capped by steps_due. The liveness check inside
  // the loop skips the moves while no label exists, but the steps are still used up.
  for (int steps = ticker_clock_.steps_due(platform::window::tick_count()); steps > 0; --steps) {
    if (announcement.is_live()) ticker_step(announcement);
  }
}

// A double click on the list opens the same menu whose items call open_resource and
// copy_resource_address.
void MainWindow::on_list_double_click() { form_->popup_menu(kMenu); }

void MainWindow::load_category(community::sql::Category category) {
  loader_.load(category, *state_.community, browser_screens(*objects_));
}

}  // namespace client
