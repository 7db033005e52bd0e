// The main window's drawn content: the objects the program keeps for its whole run (the host,
// the resource list, the labels and the image buttons), how the content is laid out on the
// window, the announcement label and its ticker.
#pragma once

#include "client/category_loader.h"
#include "community/statements.h"
#include "dui/controls/image_button.h"
#include "dui/controls/label.h"
#include "dui/controls/list_view.h"
#include "dui/controls/popup_menu.h"
#include "dui/core/host_window.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace client {

// Indices of main_labels.
namespace label_index {
inline constexpr int announcement = 0;
inline constexpr int coins = 1;
inline constexpr int submissions = 2;
inline constexpr int receipt = 3;
inline constexpr int hint = 4;
}  // namespace label_index

// Indices of main_buttons.
namespace button_index {
inline constexpr int featured = 0;
inline constexpr int source_code = 1;
inline constexpr int software_tools = 2;
inline constexpr int offers = 3;
inline constexpr int member = 4;
inline constexpr int transfer = 5;
inline constexpr int submit = 6;
}  // namespace button_index

// The main window's content, made with the main window (before its host exists: the
// framework's edit menu is among them) and destroyed after it.
struct MainObjects {
  dui::Ex_ListView resource_list;
  std::array<dui::Ex_Label, 100> main_labels;
  dui::Ex_PopupMenu edit_menu;  // the framework's shared edit menu
  dui::Ex_Window main_host;
  std::array<dui::Ex_ImageButton, 100> main_buttons;
};

// What the content's controls do when used.
struct ContentRoutines {
  std::function<void(community::sql::Category category)> load_category;
  std::function<void()> show_member_panel;
  std::function<void()> open_transfer_window;
  std::function<void()> open_submit_window;
  std::function<void()> list_double_click;
};

// Creates the list, the seven buttons and the labels 1-4 on the window (user-interface thread).
void build_main_content(MainObjects& objects, dui::WindowHandle window, const ContentRoutines& routines);

// The announcement label at (5, 408): "公告：" + the announcement, as wide as its text (at
// least 512 pixels).
void create_announcement(MainObjects& objects, dui::WindowHandle window, const std::string& announcement);
// Makes the announcement label as wide as its text, at least 512 pixels (after a text change).
void fit_announcement(dui::Ex_Label& announcement);

// One step of the ticker: the announcement moves one pixel left and re-enters at x = 512
// once its right edge has left the window.
void ticker_step(dui::Ex_Label& announcement);

// Counts ticker steps by the wall clock: one per 20 ms since start, however late or early the
// timer fires, so that the announcement moves at 50 pixels per second.
class TickerClock {
 public:
  static constexpr std::uint32_t period_ms = 20;
  // A stall longer than this is not caught up at once: the text jumps at most 10 pixels.
  static constexpr std::uint32_t max_steps = 10;

  void start(std::uint32_t now) {
    started_ = now;
    taken_ = 0;
  }
  // The steps due at `now` (milliseconds on the same clock) that were not taken yet.
  int steps_due(std::uint32_t now);

 private:
  std::uint32_t started_ = 0;
  std::uint32_t taken_ = 0;
};

// The controls of the two screens.
BrowserScreens browser_screens(MainObjects& objects);

}  // namespace client
