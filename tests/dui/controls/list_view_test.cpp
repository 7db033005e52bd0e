// Ex_ListView: columns and rows, bad indexes, selection modes, hover and tooltips, the wheel,
// the vertical bar, ensure_visible, painting only rows in view, search, memory and filling
// from a worker thread.
#include "dui/controls/list_view.h"

#include "controls_fixture.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace dui::test {
namespace {

namespace pt = platform::testing;
namespace pw = platform::window;

class ListViewTest : public dui_test::ControlsFixture {
 protected:
  // Every test starts with an empty list at (20, 40), 300 by 200, with grid lines; the helpers
  // below work in host coordinates built from those two constants.
  void SetUp() override {
    ControlsFixture::SetUp();
    make_control_host();
    ListViewOptions options;
    options.grid_lines = 1;
    options.font_family = "微软雅黑";
    ASSERT_NE(list_.create(window, left, top, 300, 200, options), nullptr);
  }
  void TearDown() override {
    // The list is destroyed before the host fixture tears down its window.
    list_.destroy();
    ControlsFixture::TearDown();
  }
  // Resizes the list so that exactly `rows` rows fit under the header.
  void fit_rows(int rows) {
    const int header = static_cast<int>(list_.content_rect().y) - 2;
    // content_rect().y counts a 2-pixel top border, so header is the header alone, and the 4 adds
    // the top and bottom borders; with y = 30 and rows 24 high, fit_rows(10) gives 4 + 28 + 240 =
    // 272.
    list_.height(4 + header + rows * list_.row_height());
    pump();
  }
  void add_columns(int count) {
    for (int c = 1; c <= count; ++c) list_.insert_column(std::nullopt, "列" + std::to_string(c), 80);
  }
  void add_rows(int count) {
    for (int r = 1; r <= count; ++r) {
      const int row = list_.insert_row(std::nullopt, "行" + std::to_string(r));
      // Column 2 gets its own text, which the hover and tooltip tests read back.
      list_.set_cell_text(row, 2, "值" + std::to_string(r));
    }
    pump();
  }
  // Host coordinates of the middle of a row in view.
  int row_y(int row) const {
    const int r = list_.row_height();
    // v_offset is zero or negative, so scrolled rows move up; with y = 30, rows 24 high and no
    // scroll, row 3 lies at 40 + 30 + 48 + 12 = 130.
    return top + static_cast<int>(list_.content_rect().y) + (row - 1) * r + r / 2 + list_.v_offset();
  }
  // The middle of an 80-pixel column after the 2-pixel border: column 1 is at x = 62, column 2 at
  // 142.
  int cell_x(int column) const { return left + 2 + (column - 1) * 80 + 40; }
  void press_row(int row, pt::button b = pt::button::left) {
    // Moving first sets the hover row before the press, as a real mouse would.
    move(cell_x(1), row_y(row));
    press(cell_x(1), row_y(row), b);
    release(cell_x(1), row_y(row), b);
  }
  void wheel(int notches) {
    // One notch is 120 wheel units; positive notches scroll away from the user.
    pt::mouse_wheel(window, {cell_x(1), top + 100}, notches * 120);
    pump();
  }
  // Reads each row's own state rather than selection(), so tests can compare the two.
  std::vector<int> selected_states() {
    std::vector<int> rows;
    for (int r = 1; r <= list_.row_count(); ++r) {
      if (list_.row_state(r) == row_state_value::selected) rows.push_back(r);
    }
    return rows;
  }

  static constexpr int left = 20;
  static constexpr int top = 40;
  Ex_ListView list_;
};

TEST_F(ListViewTest, RowsNeedColumnsAndEveryRowHasOneCellPerColumn) {
  // With no columns a row has nowhere to go: insert_row answers 0 and the count stays 0.
  EXPECT_EQ(list_.insert_row(std::nullopt, "x"), 0);
  EXPECT_EQ(list_.row_count(), 0);
  EXPECT_EQ(list_.insert_column(std::nullopt, "标题", 80, 2), 1);
  EXPECT_EQ(list_.insert_row(std::nullopt, "第一行"), 1);
  // Adding a column to an existing row gives that row an empty cell in it.
  EXPECT_EQ(list_.insert_column(std::nullopt, "作者", 80, 1), 2);
  EXPECT_EQ(list_.get_cell_text(1, 1), "第一行");
  EXPECT_EQ(list_.get_cell_text(1, 2), "");
  list_.set_cell_text(1, 2, "张三");
  EXPECT_EQ(list_.insert_column(1, "序号", 40), 1);  // inserted in front
  // Inserting at 1 shifts every cell of the row one column right and leaves the new first cell
  // empty.
  EXPECT_EQ(list_.get_cell_text(1, 1), "");
  EXPECT_EQ(list_.get_cell_text(1, 2), "第一行");
  EXPECT_EQ(list_.get_cell_text(1, 3), "张三");
  // A real cell without an icon answers -1, unlike the 0 that out-of-range cells give.
  EXPECT_EQ(list_.cell_icon(1, 1), -1);
  EXPECT_TRUE(list_.delete_column(1));
  EXPECT_EQ(list_.get_cell_text(1, 2), "张三");
  EXPECT_EQ(list_.column_text(1), "标题");
}

TEST_F(ListViewTest, FirstColumnOfAnEmptyListIsNearAligned) {
  list_.insert_column(std::nullopt, "a", 80, 2);
  list_.insert_column(std::nullopt, "b", 80, 2);
  EXPECT_EQ(list_.column_width(1), 80);
  list_.insert_row(std::nullopt, "r");
  // Position 2 in a one-row list is accepted as an append at count + 1; a position beyond that is
  // refused, as the out-of-range test shows.
  EXPECT_EQ(list_.insert_row(2, "second"), 2);
  EXPECT_EQ(list_.insert_row(1, "first"), 1);
  EXPECT_EQ(list_.get_cell_text(1), "first");
  EXPECT_EQ(list_.get_cell_text(3), "second");

  // Both columns asked for far alignment: only the second one draws its text at the right.
  list_.set_cell_text(1, 1, "x");
  list_.set_cell_text(1, 2, "x");
  pump();
  // Collects each x in the range that has a pixel with alpha over 100 in the row's first slot,
  // above its grid line.
  const auto ink = [&](int from, int to) {
    std::vector<int> xs;
    for (int x = from; x < to; ++x) {
      for (int y = 0; y < list_.row_height() - 1; ++y) {  // above the grid line
        if (platform::gfx::alpha_of(list_.rows_image()->pixel(x, y)) > 100) {
          xs.push_back(x);
          break;
        }
      }
    }
    return xs;
  };
  const std::vector<int> first = ink(0, 80);
  const std::vector<int> second = ink(80, 160);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  // The first column keeps its text near the left although it asked for alignment 2.
  EXPECT_LT(first.back(), 20);
  // The second column's ink starts past 140 in its 80 to 160 span, so it is drawn at the far side.
  EXPECT_GT(second.front(), 140);
}

TEST_F(ListViewTest, LayoutOfHeaderContentAndRowSlotsInEachView) {
  struct Case {
    int view, no_header;
  };
  for (const Case c : {Case{0, 1}, Case{0, 0}, Case{1, 0}, Case{2, 0}}) {
    SCOPED_TRACE(testing::Message() << "view " << c.view << " no_header " << c.no_header);
    list_.destroy();
    ListViewOptions options;
    options.view = c.view;
    options.no_header = c.no_header;
    options.font_size = 16;
    ASSERT_NE(list_.create(window, left, top, 200, 100, options), nullptr);
    // The 2-pixel border leaves 196 by 96 of the 200 by 100 control.
    EXPECT_EQ(list_.client_rect().x, 2);
    EXPECT_EQ(list_.client_rect().width, 196);
    EXPECT_EQ(list_.client_rect().height, 96);
    const int font_row = static_cast<int>(list_.font().height() + 3);
    const bool header = c.view == 0 && c.no_header == 0;  // views 1 and 2 never have one
    // With a header, content starts below the border, a row of font height plus 3, and 6 more
    // pixels.
    EXPECT_EQ(list_.content_rect().y, header ? 2 + font_row + 6 : 2);
    const int r = list_.row_height();
    if (c.view == 1) {
      EXPECT_EQ(r, font_row + 8);
      // View 1 sizes each item from the row height, and integer division gives how many fit across
      // 196 pixels.
      EXPECT_EQ(list_.item_width(), r + 20);
      const int n = list_.items_per_row();
      EXPECT_EQ(n, 196 / list_.item_width());
      // Items 1 to n fill the first line, so n + 1 starts the second and n + 2 sits one item width
      // in, one row down.
      const RectF slot = list_.row_rect(n + 2);  // second item of the second line
      EXPECT_EQ(slot.x, list_.item_width());
      EXPECT_EQ(slot.y, r);
    } else {
      EXPECT_EQ(r, font_row + 3);
      // Here rows stack one per line: row 3 starts two rows down, at 2r, in content coordinates.
      EXPECT_EQ(list_.row_rect(3).y, 2 * r);
    }
  }
}

TEST_F(ListViewTest, TinyListsAndEmptyTextsStillWork) {
  // Sizes of 0, 3 and 12 pixels, with a zero-width column and empty texts, only need to survive
  // layout, scrolling, selection, painting and a click.
  for (int size : {0, 3, 12}) {
    SCOPED_TRACE(size);
    for (int view : {0, 1, 2}) {
      list_.destroy();
      ListViewOptions options;
      options.view = view;
      ASSERT_NE(list_.create(window, left, top, size, size, options), nullptr);
      list_.insert_column(std::nullopt, "", 0);
      EXPECT_EQ(list_.insert_row(std::nullopt, ""), 1);
      list_.set_cell_text(1, 1, "");
      list_.ensure_visible(1);
      list_.selected_row(1);
      list_.repaint();
      move(left + 1, top + 1);
      press(left + 1, top + 1);
      release(left + 1, top + 1);
      EXPECT_EQ(list_.get_cell_text(1), "");
    }
  }
}

TEST_F(ListViewTest, HoverSelectMovesTheSelectionWithTheMouse) {
  add_columns(2);
  add_rows(5);
  std::vector<int> pressed;
  list_.set_press_routine([&](Ex_Control*, Ex_ListView*, int row) { pressed.push_back(row); });
  list_.hover_select(1);
  // Moving within row 2 between columns calls the press routine once, and only a move to another
  // row calls it again.
  move(cell_x(1), row_y(2));
  move(cell_x(2), row_y(2));
  move(cell_x(1), row_y(4));
  EXPECT_EQ(pressed, (std::vector<int>{2, 4}));
  EXPECT_EQ(selected_states(), std::vector<int>{4});
  EXPECT_EQ(list_.selected_row(), 4);
}

TEST_F(ListViewTest, DeletingTheLastRowsWhileScrolledKeepsTheViewFilled) {
  add_columns(2);
  fit_rows(10);
  add_rows(20);
  const int r = list_.row_height();
  list_.ensure_visible(20);
  // Twenty rows in a ten-row view scroll at most 10 rows, so ensure_visible(20) puts row 20 at the
  // bottom.
  EXPECT_EQ(list_.v_offset(), -10 * r);
  EXPECT_TRUE(list_.delete_row(1));  // above the view
  pump();
  // With 19 rows the largest offset is 9 rows, and the offset follows the shrinking range.
  EXPECT_EQ(list_.v_offset(), -9 * r);
  EXPECT_EQ(list_.vertical_bar()->maximum(), 9 * r);
  for (int i = 0; i < 10; ++i) list_.delete_row(1);
  pump();
  EXPECT_EQ(list_.vertical_bar()->visible(), 0);
  EXPECT_EQ(list_.v_offset(), 0);
  // Eleven deletions at row 1 leave nine rows, the first being the old row 12; they fit, so the
  // bar hides and the offset resets.
  EXPECT_EQ(list_.get_cell_text(1), "行12");
}

TEST_F(ListViewTest, AColumnWiderThanTheViewShowsTheHorizontalBar) {
  list_.insert_column(std::nullopt, "窄", 80);
  pump();
  EXPECT_EQ(list_.horizontal_bar()->visible(), 0);
  // The rows area before any horizontal bar, used below to measure the bar's 10 pixels.
  const float full_height = list_.rows_clip().height;
  list_.insert_column(std::nullopt, "宽", 400);
  list_.insert_column(std::nullopt, "藏", 0);
  pump();
  // Nothing to scroll while the list is empty.
  EXPECT_EQ(list_.horizontal_bar()->visible(), 0);
  // The total is the 80 and 400 widths plus 12 more pixels, and the header image matches it.
  EXPECT_EQ(list_.total_width(), 80 + 400 + 12);
  EXPECT_EQ(list_.header_image()->width(), list_.total_width());
  list_.insert_row(std::nullopt, "a");
  pump();
  // One row makes the 492 pixels of columns worth scrolling in the 300-pixel list.
  EXPECT_EQ(list_.horizontal_bar()->visible(), 1);
  EXPECT_EQ(list_.rows_clip().height, full_height - 10);
  list_.set_cell_text(1, 3, "hidden but kept");
  EXPECT_EQ(list_.get_cell_text(1, 3), "hidden but kept");
  list_.horizontal_bar()->position(100);
  list_.scroll_horizontal(100);
  // Scroll offsets are the negative of bar positions: 100 becomes -100.
  EXPECT_EQ(list_.h_offset(), -100);
  EXPECT_TRUE(list_.column_width(2, 50));
  pump();
  // Narrowing column 2 to 50 brings the total to 142, so the bar hides and the offset returns to
  // 0.
  EXPECT_EQ(list_.horizontal_bar()->visible(), 0);
  EXPECT_EQ(list_.h_offset(), 0);
  EXPECT_TRUE(list_.column_width(2, 400));
  list_.clear_rows();
  // Clearing the rows hides the bar even with the 400-pixel column back, and the rows area regains
  // its 10 pixels.
  pump();
  EXPECT_EQ(list_.horizontal_bar()->visible(), 0);
  EXPECT_EQ(list_.rows_clip().height, full_height);
}

// The line under a row is drawn for rows only: the empty slots below them stay empty.
TEST_F(ListViewTest, GridLinesUnderRowsOnly) {
  add_columns(2);
  add_rows(1);
  const platform::gfx::PixelView rows = list_.rows_image()->pixels();
  const int r = list_.row_height();
  ASSERT_GT(rows.height, 3 * r);
  // >> 24 takes the alpha byte: the last line of row 1, y = r - 1, is inked, and the matching line
  // of the empty second slot is not.
  EXPECT_NE(rows.row(r - 1)[10] >> 24, 0u);
  EXPECT_EQ(rows.row(2 * r - 1)[10] >> 24, 0u);
  list_.clear_rows();
  pump();
  EXPECT_EQ(list_.rows_image()->pixels().row(r - 1)[10] >> 24, 0u);
}

TEST_F(ListViewTest, OutOfRangeIndexesDoNothingAndAnswerNothing) {
  add_columns(2);
  add_rows(3);
  struct Cell {
    int row, column;
  };
  // Rows 0, 4 and -1 and columns 0, 3 and -2 lie outside the 3 by 2 list.
  for (const Cell c : {Cell{0, 1}, Cell{4, 1}, Cell{-1, 1}, Cell{1, 0}, Cell{1, 3}, Cell{1, -2}}) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
    list_.set_cell_text(c.row, c.column, "x");
    EXPECT_EQ(list_.get_cell_text(c.row, c.column), "");
    EXPECT_FALSE(list_.cell_icon(c.row, c.column, 2, true));
    // Out-of-range cells answer 0 here, not the -1 that a real cell without an icon gives.
    EXPECT_EQ(list_.cell_icon(c.row, c.column), 0);
  }
  for (int row : {0, 4, -7}) {
    EXPECT_FALSE(list_.delete_row(row));
    EXPECT_FALSE(list_.row_value(row, 5));
    EXPECT_EQ(list_.row_value(row), 0);
    EXPECT_EQ(list_.row_state(row, 4), 0);
    EXPECT_FALSE(list_.ensure_visible(row));
    EXPECT_EQ(list_.selected_row(row), 0);
  }
  EXPECT_EQ(list_.insert_row(9, "nowhere"), 0);  // a refused position is no success
  // Only positions up to count + 1 are accepted, so 9 is refused for columns too.
  EXPECT_EQ(list_.insert_column(9, "nowhere"), 0);
  EXPECT_FALSE(list_.delete_column(3));
  EXPECT_EQ(list_.column_text(0), "");
  EXPECT_EQ(list_.row_count(), 3);
  EXPECT_EQ(list_.column_count(), 2);
}

TEST_F(ListViewTest, SingleSelectionKeepsOneSelectedRow) {
  add_columns(2);
  add_rows(5);
  press_row(1);
  press_row(3);
  EXPECT_EQ(selected_states(), std::vector<int>{3});
  EXPECT_EQ(list_.selected_row(), 3);
  // Setting the selection returns the new row and moves the selected state from 3 to 2.
  EXPECT_EQ(list_.selected_row(2), 2);
  EXPECT_EQ(selected_states(), std::vector<int>{2});
}

// A press that followed no move (here after a wheel scroll under a still mouse) selects the
// row under the mouse, although the hover row is still the one the mouse was over before.
TEST_F(ListViewTest, SingleSelectionPressSelectsTheRowUnderAStillMouse) {
  add_columns(2);
  fit_rows(10);
  add_rows(20);
  press_row(1);  // focus, for the wheel
  // The hover row becomes 2; the wheel below leaves it there, as no move follows.
  move(cell_x(1), row_y(2));
  const int y = row_y(2);
  // One notch toward the user scrolls three rows, so row 4 is first in view and the still mouse is
  // now over row 5.
  pt::mouse_wheel(window, {cell_x(1), y}, -120);
  pump();
  ASSERT_EQ(list_.first_visible(), 4);
  ASSERT_EQ(list_.hover_row(), 2);
  press(cell_x(1), y);
  release(cell_x(1), y);
  // The press picks its row from its own position, not from the stale hover row.
  EXPECT_EQ(list_.selected_row(), 5);
  EXPECT_EQ(selected_states(), std::vector<int>{5});
}

TEST_F(ListViewTest, MultipleSelectionWithCtrlShiftAndRightPresses) {
  add_columns(2);
  add_rows(8);
  list_.single_select(0);
  press_row(2);
  pt::key_down(window, pw::VK_SHIFT);
  // Shift extends the selection from the anchor row 2 through row 5.
  press_row(5);
  pt::key_up(window, pw::VK_SHIFT);
  EXPECT_EQ(list_.selection(), (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(list_.current_row(), 2);  // the anchor stays
  pt::key_down(window, pw::VK_CONTROL);
  press_row(3);  // deselects
  press_row(7);  // adds
  pt::key_up(window, pw::VK_CONTROL);
  EXPECT_EQ(list_.selection(), (std::vector<int>{2, 4, 5, 7}));
  EXPECT_EQ(selected_states(), (std::vector<int>{2, 4, 5, 7}));
  press_row(4, pt::button::right);  // on the selection: kept
  EXPECT_EQ(selected_states(), (std::vector<int>{2, 4, 5, 7}));
  press_row(8, pt::button::right);  // elsewhere: only that row
  EXPECT_EQ(selected_states(), std::vector<int>{8});
  EXPECT_EQ(list_.selection(), std::vector<int>{8});
  press_row(1);
  EXPECT_EQ(selected_states(), std::vector<int>{1});
}

TEST_F(ListViewTest, HoverLooksTooltipsAndLeaving) {
  add_columns(2);
  add_rows(5);
  move(cell_x(2), row_y(2));
  EXPECT_EQ(list_.row_state(2), row_state_value::hover);
  EXPECT_EQ(list_.hover_column(), 2);
  // The tooltip shows the text of the cell under the mouse: column 2 of row 2.
  EXPECT_EQ(host->tooltip_text(), "值2");
  move(cell_x(1), row_y(4));
  // Leaving a row returns it to normal, and the tooltip now shows the first cell of row 4.
  EXPECT_EQ(list_.row_state(2), row_state_value::normal);
  EXPECT_EQ(host->tooltip_text(), "行4");
  press_row(4);
  move(cell_x(1), row_y(4));
  EXPECT_EQ(list_.row_state(4), row_state_value::selected);  // hovering keeps the selected look
  move(cell_x(1), row_y(3));
  move(left + 500, top + 300);  // off the list
  EXPECT_EQ(list_.row_state(3), row_state_value::normal);
  // Off the list no row is hovered, and the last hovered row is normal again.
  EXPECT_EQ(list_.hover_row(), 0);
}

// The dashed cue marks the selected current row once the list got the focus by keyboard, not
// by a press; the row's next repaint drops it.
TEST_F(ListViewTest, KeyboardFocusCueMarksTheCurrentRowOnce) {
  add_columns(2);
  add_rows(3);
  const auto cue_pixels = [&] {
    // Compares the top line of row 2 with the line below it between x = 5 and 149; a dashed cue
    // along that edge makes them differ, a plain row does not.
    const int top_line = static_cast<int>(list_.row_rect(2).y);
    int differing = 0;
    for (int x = 5; x < 150; ++x) {
      differing += list_.rows_image()->pixel(x, top_line) != list_.rows_image()->pixel(x, top_line + 1) ? 1 : 0;
    }
    return differing;
  };
  press_row(2);
  EXPECT_EQ(cue_pixels(), 0);
  list_.disabled(1);  // drops the focus
  pump();
  list_.disabled(0);
  // Focus given this way, not by a press, makes the cue appear on the selected current row 2.
  host->set_focus(&list_, true);
  pump();
  EXPECT_GT(cue_pixels(), 20);
  list_.set_cell_text(2, 1, "改");
  pump();
  // Changing a cell repaints row 2, and the cue is gone.
  EXPECT_EQ(cue_pixels(), 0);
}

TEST_F(ListViewTest, TwentyRowsInATenRowViewShowTheBarUntilCleared) {
  add_columns(2);
  fit_rows(10);
  add_rows(20);
  const int r = list_.row_height();
  // fit_rows makes the rows area exactly ten rows high, so the bar's maximum is the ten rows that
  // do not fit.
  EXPECT_EQ(static_cast<int>(list_.rows_clip().height), 10 * r);
  EXPECT_EQ(list_.vertical_bar()->visible(), 1);
  EXPECT_EQ(list_.vertical_bar()->maximum(), 20 * r - 10 * r);
  EXPECT_EQ(list_.first_visible(), 1);
  EXPECT_EQ(list_.last_visible(), 10);
  list_.clear_rows();
  pump();
  EXPECT_EQ(list_.vertical_bar()->visible(), 0);
  EXPECT_EQ(list_.v_offset(), 0);
  EXPECT_EQ(list_.row_count(), 0);
}

TEST_F(ListViewTest, WheelScrollsThreeRowsWithinBounds) {
  add_columns(2);
  fit_rows(10);
  add_rows(20);
  press_row(1);  // focus
  const int r = list_.row_height();
  wheel(1);  // away from the user: already at the top
  EXPECT_EQ(list_.v_offset(), 0);
  wheel(-1);
  // One notch toward the user scrolls three rows, and the offset and the bar position mirror each
  // other.
  EXPECT_EQ(list_.v_offset(), -3 * r);
  EXPECT_EQ(list_.vertical_bar()->position(), 3 * r);
  EXPECT_EQ(list_.first_visible(), 4);
  for (int i = 0; i < 5; ++i) wheel(-1);
  // Five more notches would reach 18 rows, but the offset stops at 10, the most that 20 rows in a
  // ten-row view allow.
  EXPECT_EQ(list_.v_offset(), -10 * r);  // the last row ends at the bottom
  EXPECT_EQ(list_.last_visible(), 20);
  wheel(1);
  // One notch back from the limit moves three rows, to 7.
  EXPECT_EQ(list_.v_offset(), -7 * r);
}

// The list's own bars scroll its rows and columns, not only their thumbs: a dragged thumb and
// a held arrow move the list with the bar; a press on the track moves neither.
TEST_F(ListViewTest, ItsOwnScrollBarsScrollTheRowsAndColumns) {
  // 400 + 80 pixels of columns overflow the 300-pixel list, so both bars show once rows are added.
  list_.insert_column(std::nullopt, "宽", 400);
  list_.insert_column(std::nullopt, "窄", 80);
  fit_rows(10);
  add_rows(20);
  enum class Act { drag_thumb, hold_second_arrow, press_track };
  struct Case {
    bool vertical;
    Act act;
  };
  for (const Case c :
       {Case{true, Act::drag_thumb}, Case{true, Act::hold_second_arrow}, Case{true, Act::press_track},
        Case{false, Act::drag_thumb}, Case{false, Act::hold_second_arrow}, Case{false, Act::press_track}}) {
    SCOPED_TRACE(testing::Message() << "vertical " << c.vertical << ", act " << static_cast<int>(c.act));
    Ex_ScrollBar* bar = c.vertical ? list_.vertical_bar() : list_.horizontal_bar();
    ASSERT_EQ(bar->visible(), 1);
    const RectF b = bar->bounds();
    const float length = c.vertical ? b.height : b.width;
    const RectF thumb = bar->thumb_rect();
    const float thumb_middle = c.vertical ? thumb.y + thumb.height / 2 : thumb.x + thumb.width / 2;
    const auto at = [&](float along) {
      return c.vertical ? pw::point{int(b.x) + 5, int(b.y + along)} : pw::point{int(b.x + along), int(b.y) + 5};
    };
    // length - 4 lies on the second arrow at the far end and length - 20 on the track before it; a
    // drag starts at the thumb's middle.
    const pw::point start = at(c.act == Act::drag_thumb    ? thumb_middle
                               : c.act == Act::press_track ? length - 20
                                                           : length - 4);
    // Only a drag moves, 40 pixels along the bar; the other acts press and release in one place.
    const pw::point end = c.act == Act::drag_thumb ? at(thumb_middle + 40) : start;
    move(start.x, start.y);
    press(start.x, start.y);
    if (c.act == Act::drag_thumb) {
      move(end.x, end.y);
    } else {
      advance(250);  // two repeats of a held arrow
    }
    release(end.x, end.y);

    const int offset = c.vertical ? list_.v_offset() : list_.h_offset();
    // In every case the list's offset is the negative of the bar's position, whether or not it
    // moved.
    EXPECT_EQ(offset, -bar->position());
    switch (c.act) {
      case Act::drag_thumb: EXPECT_GT(bar->position(), 20); break;
      // 250 ms of holding gives two steps.
      case Act::hold_second_arrow: EXPECT_EQ(bar->position(), 2 * bar->step()); break;
      case Act::press_track: EXPECT_EQ(bar->position(), 0); break;
    }
    if (c.vertical && c.act == Act::drag_thumb) {
      EXPECT_GT(list_.first_visible(), 1);
    }
    // Both the bar and the list are set back to 0, so the next case starts unscrolled.
    bar->position(0);
    if (c.vertical) {
      list_.scroll_vertical(0);
    } else {
      list_.scroll_horizontal(0);
    }
  }
}

TEST_F(ListViewTest, EnsureVisibleBringsTheRowToTheBottomEdge) {
  add_columns(2);
  fit_rows(10);
  add_rows(20);
  const int r = list_.row_height();
  EXPECT_TRUE(list_.ensure_visible(5));
  EXPECT_EQ(list_.v_offset(), 0);  // already in view
  EXPECT_TRUE(list_.ensure_visible(15));
  // Row 15 ends at 15r and the view is 10r high, so the offset is -5r and the row's bottom lands
  // on the bottom edge.
  EXPECT_EQ(list_.v_offset(), -(15 * r - 10 * r));
  EXPECT_EQ(list_.vertical_bar()->position(), 5 * r);
  const RectF slot = list_.row_rect(15);
  // row_rect is in scrolled view coordinates, so the row's bottom equals the clip height.
  EXPECT_EQ(static_cast<int>(slot.y + slot.height), static_cast<int>(list_.rows_clip().height));
}

TEST_F(ListViewTest, OnlyRowsInViewArePainted) {
  add_columns(2);
  fit_rows(10);
  add_rows(300);
  long long before = list_.rows_painted();
  list_.set_cell_text(150, 1, "改过的文字");  // outside the view: no painting
  EXPECT_EQ(list_.rows_painted(), before);
  EXPECT_EQ(list_.get_cell_text(150), "改过的文字");
  list_.set_cell_text(3, 1, "可见");
  list_.set_cell_text(3, 2, "一次");  // painted once for both
  pump();
  // The two changes to row 3 made before the pump are painted as one row.
  EXPECT_EQ(list_.rows_painted(), before + 1);
  before = list_.rows_painted();
  list_.repaint();
  // A full repaint paints at most 11 rows: the ten in view and one partly visible.
  EXPECT_LE(list_.rows_painted() - before, 11);
  before = list_.rows_painted();
  list_.ensure_visible(150);
  // Scrolling to row 150 also paints no more than one view's worth.
  EXPECT_LE(list_.rows_painted() - before, 11);
  EXPECT_LE(list_.first_visible(), 150);
  EXPECT_GE(list_.last_visible(), 150);
}

TEST_F(ListViewTest, FindTextAndValue) {
  add_columns(2);
  add_rows(5);
  list_.row_value(4, 77);
  list_.set_cell_text(5, 2, "Hello World");
  struct Case {
    std::string text;
    int from, exact, column, expected;
  };
  // Fields are text, start row, exact, column and expected row: a search begins at the start row,
  // a non-exact search matches substrings without regard to case, column -1 still finds the text
  // in column 2, and column 3 of a two-column list finds nothing.
  for (const Case& c :
       {Case{"行3", 1, 1, 1, 3}, Case{"行3", 4, 1, 1, 0}, Case{"行", 1, 1, 1, 0}, Case{"行", 2, 0, 1, 2},
        Case{"hello", 1, 0, 2, 5}, Case{"Hello World", 1, 1, -1, 5}, Case{"值2", 1, 1, 3, 0}}) {
    EXPECT_EQ(list_.find_text(c.text, c.from, c.exact, c.column), c.expected) << c.text << " from " << c.from;
  }
  // Double-byte characters are never case-folded or matched from their second byte.
  list_.set_cell_text(1, 2, "\x81\x61\x81\x41");
  EXPECT_EQ(list_.find_text("\x81\x41", 1, 0, 2), 1);
  EXPECT_EQ(list_.find_text("\x61\x81", 1, 0, 2), 0);
  list_.set_cell_text(1, 2, "\x81\x61");
  EXPECT_EQ(list_.find_text("\x81\x41", 1, 0, 2), 0);
  // Without a start row the value search covers all rows; starting at 5 passes row 4 and finds
  // nothing.
  EXPECT_EQ(list_.find_value(std::nullopt, 77), 4);
  EXPECT_EQ(list_.find_value(5, 77), 0);
}

TEST_F(ListViewTest, DoubleClickSelectsTheRowThenRunsTheHandler) {
  add_columns(2);
  add_rows(5);
  int seen = -1;
  // The handler reads the selection when it runs, so a result of 4 means the row was selected
  // before the handler ran.
  list_.bind_event(event::double_click, [&](Ex_Control*, int, WParam, LParam) { seen = list_.selected_row(); });
  int clicked = 0;
  list_.set_click_routine([&](Ex_Control* parent, Ex_ListView* list, int row) {
    // The list was created directly on the window, and the routine's parent argument is null.
    EXPECT_EQ(parent, nullptr);
    EXPECT_EQ(list, &list_);
    clicked = row;
  });
  press_row(4);
  EXPECT_EQ(clicked, 4);
  pt::mouse_double_click(window, {cell_x(1), row_y(4)});
  pump();
  EXPECT_EQ(seen, 4);
}

TEST_F(ListViewTest, CurrentRowFollowsInsertionsAndDeletionsAbove) {
  add_columns(2);
  add_rows(5);
  list_.selected_row(3);
  // An insertion above moves the selection down with its row, from 3 to 4.
  list_.insert_row(1, "新");
  EXPECT_EQ(list_.selected_row(), 4);
  EXPECT_EQ(list_.get_cell_text(list_.selected_row()), "行3");
  list_.delete_row(1);
  EXPECT_EQ(list_.get_cell_text(list_.selected_row()), "行3");
  // Deleting the selected row, now 3 again, leaves no selection.
  list_.delete_row(3);
  EXPECT_EQ(list_.selected_row(), 0);
}

TEST_F(ListViewTest, RowsCostLittleMoreThanTheirTexts) {
  add_columns(5);
  const std::string title = "免费资源分享：一段标题文字";
  const std::string other = "张三";
  std::size_t text_bytes = 0;
  constexpr int rows = 10000;
  for (int r = 1; r <= rows; ++r) {
    const int row = list_.insert_row(std::nullopt, title);
    for (int c = 2; c <= 5; ++c) list_.set_cell_text(row, c, other);
    text_bytes += title.size() + 4 * other.size();
  }
  // The allowance is twice the text bytes plus 64 bytes per row, 640,000 bytes of overhead for
  // 10,000 rows.
  EXPECT_LT(list_.row_memory_bytes(), 2 * text_bytes + 64u * rows);
}

TEST_F(ListViewTest, FillingFromAWorkerThreadWhileTheWindowPaints) {
  add_columns(3);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int r = 1; r <= 500; ++r) {
      const int row = list_.insert_row(std::nullopt, "行" + std::to_string(r));
      list_.set_cell_text(row, 2, "作者");
      list_.set_cell_text(row, 3, std::to_string(r));
    }
    done = true;
    // done is set before the wake, so the loop that wakes sees it.
    pw::wake();
  });
  // The window's own loop keeps running, and painting, while the worker inserts rows.
  pw::run_until([&] { return done.load(); });
  // Joining before the checks ensures every insert has finished.
  worker.join();
  pump();
  EXPECT_EQ(list_.row_count(), 500);
  EXPECT_EQ(list_.get_cell_text(500, 3), "500");
  // The total height counts all 500 rows, so every insert was counted.
  EXPECT_EQ(list_.total_height(), 500 * list_.row_height());
  EXPECT_EQ(list_.vertical_bar()->visible(), 1);
}

// Rows a worker inserts above the selection move it down, as on the window's own thread.
TEST_F(ListViewTest, TheSelectionFollowsRowsAWorkerInsertsAboveIt) {
  add_columns(1);
  list_.insert_row(std::nullopt, "选中");
  list_.selected_row(1);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    // Each insertion at row 1 pushes the selected row down one: 1 + 50 = 51.
    for (int r = 1; r <= 50; ++r) list_.insert_row(1, "行" + std::to_string(r));
    done = true;
    pw::wake();
  });
  pw::run_until([&] { return done.load(); });
  worker.join();
  EXPECT_EQ(list_.selected_row(), 51);
  EXPECT_EQ(list_.get_cell_text(51), "选中");
  EXPECT_EQ(list_.total_height(), 51 * list_.row_height());
}

// The list as the resource browser shows it, scrolled, with a hovered and a selected row, saved
// as list_view.png among the test artifacts for a person to look at.
TEST_F(ListViewTest, ScrolledHoveredAndSelectedListLooksFinished) {
  list_.destroy();
  ListViewOptions options;
  options.grid_lines = 1;
  // A green selected background is what the pixel check below looks for.
  options.selected_background = to_argb(0x00FF00, 255);
  options.font_family = "微软雅黑";
  ASSERT_NE(list_.create(window, left, top, 465, 255, options), nullptr);
  list_.alpha(230);
  const char* headers[] = {"ID", "标题", "更新时间", "说明", "地址"};
  const int widths[] = {50, 150, 90, 90, 150};
  for (int c = 0; c < 5; ++c) list_.insert_column(std::nullopt, headers[c], widths[c], c == 0 ? 1 : 0);
  const char* titles[] = {"易语言多线程下载器源码", "仿资源社区网站模板", "图片批量压缩工具", "数据库备份脚本合集",
                          "键盘宏录制软件绿色版"};
  for (int r = 1; r <= 300; ++r) {
    RowOptions row_options;
    row_options.row_colour = to_argb(r % 7 == 0 ? 0x0000C0 : 0x202020, 230);
    const int row = list_.insert_row(std::nullopt, std::to_string(r), row_options);
    list_.set_cell_text(row, 2, std::string(titles[r % 5]) + " 第" + std::to_string(r) + "版");
    list_.set_cell_text(row, 3, "2024-05-" + std::to_string(r % 28 + 1));
    list_.set_cell_text(row, 4, r % 3 == 0 ? "会员分享" : "站长推荐，可放心下载");
    list_.set_cell_text(row, 5, "https://pan.example.com/s/" + std::to_string(100000 + r));
  }
  pump();
  list_.ensure_visible(40);
  pump();
  // The third row in view is pressed after scrolling, and the mouse then hovers three rows below
  // it.
  press_row(list_.first_visible() + 2);
  const int selected = list_.selected_row();
  move(cell_x(2), row_y(selected + 3));
  pump();
  EXPECT_EQ(list_.row_state(selected + 3), row_state_value::hover);
  const platform::window::pixel_image shown = pt::presented_pixels(window);
  // x = 320 falls in the fourth column of the selected row: the columns start at 22 and their
  // widths add up to 312 before it.
  const std::uint32_t pixel = shown.at(left + 300, row_y(selected));
  // Bits 8 to 15 are green and bits 16 to 23 are red, and green must exceed one and a half times
  // red.
  EXPECT_GT((pixel >> 8) & 0xFF, 3 * ((pixel >> 16) & 0xFF) / 2) << std::hex << pixel;  // green
  EXPECT_FALSE(pt::save_window_png(window, "list_view").empty());
  // The vertical bar's full look under the mouse, after its fade.
  Ex_ScrollBar& bar = *list_.vertical_bar();
  const RectF b = bar.bounds();
  move(static_cast<int>(b.x + 5), static_cast<int>(b.y + bar.thumb_rect().y + 5));
  // 400 ms lets the bar's fade finish before its state and look are taken.
  advance(400);
  EXPECT_EQ(bar.last_state(), Ex_ScrollBar::thumb);
  EXPECT_FALSE(pt::save_window_png(window, "list_view_bar").empty());
}

}  // namespace
}  // namespace dui::test
