/*
 * Drives CategoryLoader against the fixture's scratch demo database. It checks the statements the
 * loader sends, through the statement log or an observer, and the list it fills, against values
 * queried directly from the same tables. Rows and cells are read 1-based, with column 5 holding
 * the address.
 */
#include "browser_fixture.h"

namespace {

using community::sql::Category;

class CategoryLoader : public client_test::BrowserFixture {
 protected:
  int load(Category category) { return loader_.load(category, *state_.community, screens_); }
  // Collects cells 1 to 5 of list row r, in the order the fixture inserted the columns: publisher,
  // title, update time, description, address.
  std::vector<std::string> row(int r) {
    std::vector<std::string> cells;
    for (int c = 1; c <= 5; ++c) cells.push_back(list_.get_cell_text(r, c));
    return cells;
  }

  client::CategoryLoader loader_;
};

TEST_F(CategoryLoader, SendsTheCountAndFiveListStatementsAndListsNewestFirst) {
  struct Case {
    Category category;
    const char* table;
  } cases[] = {{Category::featured, "精品资源"},
               {Category::source_code, "编程源码"},
               {Category::software_tools, "软件辅助"},
               {Category::offers, "活动线报"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    forget_statements();
    const std::string table = c.table;
    const int count = load(c.category);
    const std::string list_statement = "SELECT * from " + table + " ORDER BY 更新时间 DESC";
    EXPECT_EQ(statements(), (std::vector<std::string>{"SELECT COUNT(*) FROM " + table, list_statement, list_statement,
                                                      list_statement, list_statement, list_statement}));
    EXPECT_EQ(count, std::stoi(db_.value("SELECT COUNT(*) FROM " + table)));
    ASSERT_EQ(list_.row_count(), count);
    const std::string newest =
        "SELECT CONCAT_WS('|', ID, 标题, 更新时间, 说明, 地址) FROM " + table + " ORDER BY 更新时间 ";
    const auto joined = [](const std::vector<std::string>& cells) {
      return cells[0] + "|" + cells[1] + "|" + cells[2] + "|" + cells[3] + "|" + cells[4];
    };
    // Row 1 must match the newest row by update time and row count the oldest, both joined with
    // "|" as CONCAT_WS does on the database side.
    EXPECT_EQ(joined(row(1)), db_.value(newest + "DESC LIMIT 1"));
    EXPECT_EQ(joined(row(count)), db_.value(newest + "ASC LIMIT 1"));
  }
}

TEST_F(CategoryLoader, OrdersByUpdateTimeAndKeepsTheAddressInTheHiddenColumn) {
  ASSERT_TRUE(
      db_.run("DELETE FROM 编程源码;\n"
              "INSERT INTO 编程源码 (ID, 标题, 更新时间, 说明, 地址) VALUES "
              "('old', '旧', '2018-09-20', '', 'http://a.example/old'),"
              "('new', '新', '2018-09-21', '', 'http://a.example/new');\n"));
  EXPECT_EQ(load(Category::source_code), 2);
  EXPECT_EQ(row(1), (std::vector<std::string>{"new", "新", "2018-09-21", "", "http://a.example/new"}));
  EXPECT_EQ(row(2)[4], "http://a.example/old");
  // Width 0 keeps the address column hidden while its cells still carry the text.
  EXPECT_EQ(list_.column_width(5), 0);
}

TEST_F(CategoryLoader, AnEmptyTableGivesAnEmptyList) {
  // Loading offers first leaves rows in the list, so the empty result below proves the list is
  // cleared rather than just never filled.
  load(Category::offers);
  ASSERT_TRUE(db_.run("DELETE FROM 精品资源;\n"));
  EXPECT_EQ(load(Category::featured), 0);
  EXPECT_EQ(list_.row_count(), 0);
}

TEST_F(CategoryLoader, SwitchesBackFromTheMemberScreen) {
  client::show_member_screen(screens_);
  EXPECT_EQ(list_.visible(), 0);
  load(Category::featured);
  EXPECT_EQ(list_.visible(), 1);
  EXPECT_EQ(screens_.hint_line->visible(), 1);
  for (dui::Ex_Control* control : screens_.member_panel) EXPECT_EQ(control->visible(), 0);
}

TEST_F(CategoryLoader, ARefusedLoadLeavesTheListEmptyInsteadOfRepeatingTheLastCategory) {
  ASSERT_GT(load(Category::source_code), 0);
  // Dropping the table makes the offers statements fail; the rows from source_code must not
  // survive the refused load.
  ASSERT_TRUE(db_.run("DROP TABLE 活动线报;\n"));
  EXPECT_EQ(load(Category::offers), 0);
  EXPECT_EQ(list_.row_count(), 0);
}

// A click arriving while a load runs (through a nested message loop) waits for it: the two
// loads' statements do not interleave and the list ends with the later category.
TEST_F(CategoryLoader, ALoadAskedForDuringALoadFollowsIt) {
  bool asked = false;
  std::vector<std::string> sent;
  community::db_set_statement_observer([&](const community::Connection*, std::string_view text, bool) {
    sent.emplace_back(text);
    // The flag keeps the nested load's own ORDER BY statements from asking again; the nested call
    // returns 0 because it only queues its work behind the running load.
    if (!asked && text.find("ORDER BY") != std::string_view::npos) {
      asked = true;
      EXPECT_EQ(load(Category::offers), 0);
    }
  });
  load(Category::featured);
  // Twelve statements: six for featured, then six for offers, with the offers count at index 6
  // right after featured's last list statement.
  ASSERT_EQ(sent.size(), 12u);
  EXPECT_EQ(sent[5], "SELECT * from 精品资源 ORDER BY 更新时间 DESC");
  EXPECT_EQ(sent[6], "SELECT COUNT(*) FROM 活动线报");
  EXPECT_EQ(list_.row_count(), std::stoi(db_.value("SELECT COUNT(*) FROM 活动线报")));
  EXPECT_EQ(list_.get_cell_text(1, 2), db_.value("SELECT 标题 FROM 活动线报 ORDER BY 更新时间 DESC LIMIT 1"));
}

TEST_F(CategoryLoader, WithoutAConnectionTheListStaysEmpty) {
  // A community with a null connection stands for a database never reached; the load returns 0 and
  // fills nothing.
  community::DirectCommunity unconnected(nullptr);
  EXPECT_EQ(loader_.load(Category::featured, unconnected, screens_), 0);
  EXPECT_EQ(list_.row_count(), 0);
}

}  // namespace
