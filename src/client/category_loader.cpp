#include "client/category_loader.h"

#include "client/main_messages.h"
#include "dui/core/drawing.h"
#include "dui/core/host_window.h"
#include "platform/window.h"

#include <algorithm>
#include <climits>

namespace client {
namespace {

void set_visible(dui::Ex_Control* control, int visible) {
  if (control) control->visible(visible);
}

// A long list is filled on the user-interface thread: every so many rows, once this much time
// has passed, the window is let paint, run its timers (the ticker) and answer the mouse.
constexpr std::int64_t kRowsBetweenClockReads = 256;
constexpr std::uint32_t kKeepAliveEveryMs = 30;

class KeepAlive {
 public:
  // Answers whether the window was let run.
  bool after_row(std::int64_t row) {
    if (row % kRowsBetweenClockReads != 0) return false;
    const std::uint32_t now = platform::window::tick_count();
    if (now - last_ms_ < kKeepAliveEveryMs) return false;
    platform::window::keep_alive();
    last_ms_ = platform::window::tick_count();
    return true;
  }

 private:
  std::uint32_t last_ms_ = platform::window::tick_count();
};

}  // namespace

void show_list_screen(const BrowserScreens& screens) {
  set_visible(screens.resource_list, 1);
  for (dui::Ex_Control* control : screens.member_panel) set_visible(control, 0);
  set_visible(screens.hint_line, 1);
  // The wheel goes to the focused control: the list takes the focus from the category button
  // just clicked, so that it scrolls at once.
  if (dui::Ex_ListView* list = screens.resource_list; list && list->host()) list->host()->set_focus(list, false);
}

void show_member_screen(const BrowserScreens& screens) {
  set_visible(screens.hint_line, 0);
  set_visible(screens.resource_list, 0);
  for (dui::Ex_Control* control : screens.member_panel) set_visible(control, 1);
}

int CategoryLoader::load(community::sql::Category category, community::Community& community,
                         const BrowserScreens& screens) {
  if (loading_) {
    pending_ = category;
    return 0;
  }
  loading_ = true;
  pending_ = category;
  int count = 0;
  while (pending_) {
    const community::sql::Category next = *pending_;
    pending_.reset();
    if (const std::optional<int> listed = fill(next, community, screens)) count = *listed;
  }
  loading_ = false;
  return count;
}

std::optional<int> CategoryLoader::fill(community::sql::Category category, community::Community& community,
                                        const BrowserScreens& screens) {
  show_list_screen(screens);
  dui::Ex_ListView* list = screens.resource_list;
  if (!list) return 0;
  list->clear_rows();

  // A refused load leaves the list empty rather than repeating an earlier category's rows.
  const community::CategoryListing listing = community.list_category(category);
  // While the server was awaited, another category was asked for or the window closed.
  if (pending_ || !list->is_live()) return std::nullopt;
  if (!listing.listed) {
    tell_in_main_window(list->get_window(), listing.failure);
    return 0;
  }

  const std::int64_t count = std::clamp<std::int64_t>(listing.count, 0, INT_MAX);
  dui::RowOptions row_options;
  row_options.row_colour = dui::to_argb(0x333333);
  KeepAlive keep_alive;
  for (std::int64_t i = 1; i <= count; ++i) {
    const int row = list->insert_row(std::nullopt, community::int_to_text(i), row_options);
    listing.read_next(cells_);
    for (int column = 1; column <= 5; ++column) list->set_cell_text(row, column, cells_[column - 1]);
    if (i == kRowsBetweenClockReads) list->reserve_rows(static_cast<int>(count));
    // The window is answered between steps: a click there may replace this load.
    if (keep_alive.after_row(i) && (pending_ || !list->is_live())) return std::nullopt;
  }
  return static_cast<int>(count);
}

}  // namespace client
