// The resource browser's two screens and the category loaders that fill the resource list
// from the community, newest first.
#pragma once

#include "community/community.h"
#include "community/statements.h"
#include "dui/controls/list_view.h"

#include <array>
#include <optional>
#include <string>

namespace client {

// The controls that make up the two screens sharing the area under the category buttons.
struct BrowserScreens {
  dui::Ex_ListView* resource_list = nullptr;
  dui::Ex_Control* hint_line = nullptr;
  // The member panel: the transfer and submit buttons and the three member labels.
  std::array<dui::Ex_Control*, 5> member_panel{};
};

// The list and the hint line shown, the member panel hidden; and the opposite.
void show_list_screen(const BrowserScreens& screens);
void show_member_screen(const BrowserScreens& screens);

// Loads categories into the list, one load at a time. User-interface thread only.
class CategoryLoader {
 public:
  // Switches to the list screen and fills the list with the category's rows: publisher, title,
  // update time, description and the (hidden) address. Answers the count the community reported.
  // When the community does not answer, the list stays empty and the user is told why.
  // A load asked for while one runs (a click answered while the program waits) replaces it: the
  // running one stops (its rows, whether awaited or being listed, never reach the list) and the
  // last one asked for is loaded next.
  int load(community::sql::Category category, community::Community& community, const BrowserScreens& screens);
  // Whether a load runs (a category click is then answered at once, to replace it).
  bool loading() const { return loading_; }

 private:
  // Answers the count listed; nothing when a load asked for meanwhile replaced this one.
  std::optional<int> fill(community::sql::Category category, community::Community& community,
                          const BrowserScreens& screens);

  bool loading_ = false;
  std::optional<community::sql::Category> pending_;
  // The cells of the row being filled.
  community::ResourceCells cells_;
};

}  // namespace client
