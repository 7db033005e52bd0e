/*
 * Builds the main window's content: the resource list, seven image buttons placed from a fixed
 * table, the member and hint labels, and the scrolling announcement. A click on a button runs a
 * routine picked by its index from ContentRoutines: the four category buttons call load_category
 * with their own category, the others open the member panel, the transfer or the submit window.
 * The announcement label is widened to its text, then ticker_step moves it one pixel left per
 * step, as many steps as TickerClock counts from elapsed time. browser_screens hands out pointers
 * into MainObjects, which must therefore outlive the screens' use.
 */
#include "client/main_content.h"

#include "dui/core/drawing.h"
#include "dui/core/framework.h"
#include "quenbo_resources.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace client {
namespace {

constexpr const char* kFont = "微软雅黑";
// ticker_step puts the label back at this x once it has left the area.
constexpr int kTickerStart = 512;
// Short announcements still get a label this wide.
constexpr int kTickerMinimumWidth = 512;
// Wide enough for any announcement a settings row holds in one line of the label's font.
constexpr int kTickerMaximumWidth = 32767;

// Position and size in window pixels, caption, a function returning the embedded PNG bytes, and
// whether the button starts shown.
struct ButtonLayout {
  int left, top, width, height;
  const char* caption;
  std::span<const unsigned char> (*picture)();
  bool visible;
};

// In main_buttons order; the category buttons stand left to right as 编程源码, 软件工具, 活动线报,
// 精品资源, then 个人中心.
const std::array<ButtonLayout, 7>& button_layouts() {
  // The order must follow the button_index values, since create_button indexes this table and
  // button_routine switches on the same index; featured comes first although it stands fourth on
  // screen, at x 213.
  static const std::array<ButtonLayout, 7> layouts = {{
      {213, 32, 55, 75, "精品资源", resources::button_featured_png, true},
      {15, 32, 55, 75, "编程源码", resources::button_source_code_png, true},
      {81, 32, 55, 75, "软件工具", resources::button_software_tools_png, true},
      {147, 32, 55, 75, "活动线报", resources::button_offers_png, true},
      {279, 32, 55, 75, "个人中心", resources::button_member_png, true},
      {25, 365, 100, 30, "转账", resources::button_transfer_png, false},
      {140, 365, 100, 30, "投稿", resources::button_submit_png, false},
  }};
  return layouts;
}

// The category routine copies load_category into itself, so the result does not refer back to
// routines; any index past the listed ones opens the submit window.
std::function<void()> button_routine(int index, const ContentRoutines& routines) {
  auto category = [&routines](community::sql::Category c) {
    return [load = routines.load_category, c] {
      if (load) load(c);
    };
  };
  switch (index) {
    case button_index::featured: return category(community::sql::Category::featured);
    case button_index::source_code: return category(community::sql::Category::source_code);
    case button_index::software_tools: return category(community::sql::Category::software_tools);
    case button_index::offers: return category(community::sql::Category::offers);
    case button_index::member: return routines.show_member_panel;
    case button_index::transfer: return routines.open_transfer_window;
    default: return routines.open_submit_window;
  }
}

void create_list(dui::Ex_ListView& list, dui::WindowHandle window, const ContentRoutines& routines) {
  dui::ListViewOptions options;
  options.view = 0;
  options.grid_lines = 1;
  options.selected_background = dui::to_argb(0x00FF00, 255);
  options.font_family = kFont;
  list.create(window, 15, 150, 465, 255, options);
  list.alpha(230);
  // The address column is given width 0, so it holds the address without showing it.
  const std::pair<const char*, int> columns[] = {
      {"发布者ID", 100}, {"标题", 130}, {"更新时间", 70}, {"说明", 350}, {"地址", 0}};
  for (const auto& [text, width] : columns) list.insert_column(std::nullopt, text, width, 0);
  list.bind_event(dui::event::double_click,
                  [routine = routines.list_double_click](dui::Ex_Control*, int, dui::WParam, dui::LParam) {
                    if (routine) routine();
                  });
}

// The PNG bytes are copied into a string for the button; the buttons up to the member button put
// the picture in position 2 and the transfer and submit buttons in position 0, all with a 5-pixel
// gap.
void create_button(dui::Ex_ImageButton& button, int index, dui::WindowHandle window, const ContentRoutines& routines) {
  const ButtonLayout& layout = button_layouts()[static_cast<std::size_t>(index)];
  dui::TextControlOptions options;
  options.text = layout.caption;
  options.font_name = kFont;
  if (!layout.visible) options.visible = 0;
  button.create(window, layout.left, layout.top, layout.width, layout.height, options);
  const std::span<const unsigned char> picture = layout.picture();
  button.image(std::string(reinterpret_cast<const char*>(picture.data()), picture.size()));
  button.image_position(index <= button_index::member ? 2 : 0);
  button.image_gap(5);
  button.bind_event(dui::event::click,
                    [routine = button_routine(index, routines)](dui::Ex_Control*, int, dui::WParam, dui::LParam) {
                      if (routine) routine();
                    });
}

// Every label is 25 pixels high; without a colour the label keeps its default text colour.
void create_label(dui::Ex_Label& label, dui::WindowHandle window, int left, int top, int width, const char* text,
                  bool visible, std::optional<dui::Argb> colour = std::nullopt) {
  dui::LabelOptions options;
  options.text = text;
  options.font_name = kFont;
  options.text_colour = colour;
  options.visible = visible ? 1 : 0;
  label.create(window, left, top, width, 25, options);
}

}  // namespace

void build_main_content(MainObjects& objects, dui::WindowHandle window, const ContentRoutines& routines) {
  create_list(objects.resource_list, window, routines);
  for (int index = 0; index < static_cast<int>(button_layouts().size()); ++index) {
    create_button(objects.main_buttons[static_cast<std::size_t>(index)], index, window, routines);
  }
  auto& labels = objects.main_labels;
  // The three member labels start hidden with placeholder text; only the red hint line is shown.
  create_label(labels[label_index::coins], window, 20, 145, 150, "获取失败", false);
  create_label(labels[label_index::submissions], window, 20, 175, 150, "获取失败", false);
  create_label(labels[label_index::receipt], window, 32, 205, 512, "获取失败", false);
  create_label(labels[label_index::hint], window, 15, 120, 300, "温馨提示：选择一个资源，鼠标双击即可进入选项！", true,
               dui::to_argb(0xFF0000, 255));
}

void create_announcement(MainObjects& objects, dui::WindowHandle window, const std::string& announcement) {
  dui::LabelOptions options;
  options.text = "公告：" + announcement;
  options.font_name = kFont;
  dui::Ex_Label& label = objects.main_labels[label_index::announcement];
  // Created at the minimum width and then fitted, since measuring needs the label to exist.
  label.create(window, 5, 408, kTickerMinimumWidth, 25, options);
  fit_announcement(label);
}

// Without graphics or when measuring fails, the width stays as it was.
void fit_announcement(dui::Ex_Label& announcement) {
  if (announcement.graphics() == nullptr) return;
  // An unbounded layout: the text's own width, not cut at the label's edge.
  dui::RectF measured{};
  if (!dui::measure_text(*announcement.graphics(), announcement.text_utf16(), announcement.font(), dui::RectF{},
                         announcement.string_format(), measured)) {
    return;
  }
  // The measured width is rounded up, capped at 32767 and raised to at least 512: 840.3 becomes
  // 841, 200 becomes 512.
  const int text_width = static_cast<int>(std::min<float>(std::ceil(measured.width), kTickerMaximumWidth));
  announcement.width(std::max(text_width, kTickerMinimumWidth));
}

void ticker_step(dui::Ex_Label& announcement) {
  const int x = announcement.left();
  announcement.left(x - 1);
  // Once the right edge has passed x 0 the label restarts: with width 841 the reset happens at
  // left -841.
  if (announcement.left() <= -announcement.width()) announcement.left(kTickerStart);
}

// Unsigned subtraction keeps the elapsed time right across a tick-count wrap. taken_ jumps to due
// even when the step count is capped, so missed steps are dropped, not caught up: with a period of
// 20, started at 1000 and 3 steps taken, now 1105 gives due 5 and 2 steps.
int TickerClock::steps_due(std::uint32_t now) {
  const std::uint32_t due = (now - started_) / period_ms;
  const std::uint32_t steps = due - taken_;
  taken_ = due;
  return static_cast<int>(std::min<std::uint32_t>(steps, max_steps));
}

// Member panel order is transfer, submit, coins, submissions and receipt; every pointer aims into
// objects.
BrowserScreens browser_screens(MainObjects& objects) {
  BrowserScreens screens;
  screens.resource_list = &objects.resource_list;
  screens.hint_line = &objects.main_labels[label_index::hint];
  screens.member_panel = {&objects.main_buttons[button_index::transfer], &objects.main_buttons[button_index::submit],
                          &objects.main_labels[label_index::coins], &objects.main_labels[label_index::submissions],
                          &objects.main_labels[label_index::receipt]};
  return screens;
}

}  // namespace client
