// The review's statements. Each value goes between single quotes, escaped for its connection.
#include "review_statements.h"

#include <array>

namespace community::review_sql {
namespace {

// The four categories in a fixed order; both the duplicate columns in submission_query and
// category_named walk this array.
constexpr std::array kCategories = {sql::Category::featured, sql::Category::source_code, sql::Category::software_tools,
                                    sql::Category::offers};

// column + "='" + escaped value + "'"
std::string quoted(const Connection* c, std::string_view column, std::string_view value) {
  // Only the value is escaped; the column names come from literals in this file.
  std::string text(column);
  text.append("='").append(db_escape(c, value)).append("'");
  return text;
}

// Numbers are quoted as text too; for example, 42 gives 序号='42'.
std::string number_is(const Connection* c, std::string_view column, std::int64_t number) {
  return quoted(c, column, int_to_text(number));
}

// The submission's columns, its age in seconds, its submitter's row (empty when the member is
// gone) and where else its address is: a 0/1 column per resource table and the other waiting
// submissions with the same address. An empty address is a duplicate of nothing.
std::string submission_query(std::string_view condition) {
  // The member columns come from the left join, so they are NULL when the submitter's row no
  // longer exists.
  std::string text =
      "select s.序号,s.ID,s.标题,s.说明,s.地址,s.分类,s.审核状态,s.提交时间,"
      "TIMESTAMPDIFF(SECOND,s.提交时间,NOW()) AS 等待秒数,"
      "a.账号 AS 会员账号,a.Quenbo币 AS 会员币,a.投稿量 AS 会员投稿量,a.帐号状态 AS 会员状态";
  for (const sql::Category category : kCategories) {
    const std::string_view table = sql::category_table(category);
    // Adds one 0/1 column per table, named 在 plus the table name. s.地址<>'' keeps an empty address
    // from matching anything.
    text.append(",(s.地址<>'' AND EXISTS(select 1 from ").append(table).append(" r where r.地址=s.地址)) AS 在");
    text.append(table);
  }
  // GROUP_CONCAT gives the other waiting numbers as one comma-separated text in ascending order,
  // or NULL when there are none.
  text.append(
      ",(select GROUP_CONCAT(t.序号 ORDER BY t.序号) from 投稿审核 t where s.地址<>'' AND t.地址=s.地址 "
      "AND t.审核状态='审核中' AND t.序号<>s.序号) AS 同地址待审 "
      "from 投稿审核 s left join Quenbo登录验证 a on a.账号=s.ID where ");
  // The condition is appended as it is given; callers pass either a literal or number_is's escaped
  // text.
  text.append(condition);
  return text;
}

}  // namespace

std::optional<sql::Category> category_named(std::string_view name) {
  for (const sql::Category category : kCategories) {
    // An exact match against the table name, so a category with other spelling or extra spaces
    // gives nothing.
    if (sql::category_table(category) == name) return category;
  }
  return std::nullopt;
}

// Oldest first, with 序号 breaking ties between equal submission times.
std::string waiting_select() { return submission_query("s.审核状态='审核中' ORDER BY s.提交时间,s.序号"); }

std::string submission_select(const Connection* c, std::int64_t number) {
  return submission_query(number_is(c, "s.序号", number));
}

std::string submission_lock(const Connection* c, std::int64_t number) {
  // Locks this submission's row for the rest of the decision's transaction.
  return "select 序号,ID,标题,说明,地址,分类,审核状态 from 投稿审核 where " + number_is(c, "序号", number) +
         " FOR UPDATE";
}

std::string member_lock(const Connection* c, std::string_view account) {
  return "select 账号,Quenbo币,投稿量,帐号状态 from Quenbo登录验证 where " + quoted(c, "账号", account) + " FOR UPDATE";
}

std::string others_waiting_count(const Connection* c, std::string_view account, std::int64_t number) {
  // Leaves out the submission being decided, which is still 审核中 when the count is taken.
  return "select COUNT(*) from 投稿审核 where " + quoted(c, "ID", account) + " and 审核状态='审核中' and 序号<>'" +
         db_escape(c, int_to_text(number)) + "'";
}

// Reads 投稿奖励 from the settings row selected by 语句='0'; if there is no such row, read_reward uses
// the default.
std::string reward_select() { return "select 投稿奖励 from Quenbo盒子设置 where 语句='0'"; }

std::string last_decision_select(const Connection* c, std::int64_t number) {
  // Returns the newest 通过 or 驳回 row for this submission by log 序号; ban entries are excluded by the
  // decision filter.
  return "select 审核员,决定,原因,时间 from 审核记录 where " + number_is(c, "投稿序号", number) +
         " and 决定 in ('通过','驳回') order by 序号 desc limit 1";
}

sql::Insert resource_insert(const Connection* c, sql::Category category, std::string_view submitter,
                            std::string_view title, std::string_view description, std::string_view address) {
  std::string assignments = quoted(c, "ID", submitter);
  assignments.append(",").append(quoted(c, "标题", title));
  // The listing time is the server's NOW(), not a value sent from here.
  assignments.append(",更新时间=NOW()");
  assignments.append(",").append(quoted(c, "说明", description));
  assignments.append(",").append(quoted(c, "地址", address));
  return {sql::category_table(category), std::move(assignments)};
}

sql::Update decide_submission(const Connection* c, std::int64_t number, std::string_view state) {
  // The extra 审核状态='审核中' condition means the update touches no row once the submission has left
  // the waiting state.
  return {sql::kSubmissions, quoted(c, "审核状态", state), number_is(c, "序号", number) + " and 审核状态='审核中'"};
}

sql::Update member_after_decision(const Connection* c, std::string_view account, const MemberChange& change) {
  std::string assignments;
  // Unset counters are left out entirely. Each assignment ends with a comma so the receipt can
  // follow it.
  if (change.submissions) assignments.append(quoted(c, "投稿量", int_to_text(*change.submissions))).append(",");
  if (change.coins) assignments.append(quoted(c, "Quenbo币", int_to_text(*change.coins))).append(",");
  assignments.append(quoted(c, "回执消息", change.receipt));
  // still_waiting is written as '1' or '0'.
  assignments.append(",正在审核的资源='").append(change.still_waiting ? "1" : "0").append("'");
  return {sql::kAccounts, std::move(assignments), quoted(c, "账号", account)};
}

sql::Update member_state_update(const Connection* c, std::string_view account, std::string_view state) {
  return {sql::kAccounts, quoted(c, "帐号状态", state), quoted(c, "账号", account)};
}

sql::Insert receipt_insert(const Connection* c, std::string_view account, std::string_view receipt) {
  std::string assignments = quoted(c, "ID", account);
  assignments.append(",").append(quoted(c, "回执消息", receipt));
  return {sql::kReviewReceipts, std::move(assignments)};
}

sql::Insert log_insert(const Connection* c, std::optional<std::int64_t> number, std::string_view account,
                       std::string_view decision, std::string_view reason) {
  // The reviewer is taken from the server's USER() up to the '@', so the log names the signed-in
  // account rather than a value built here.
  std::string assignments = "审核员=SUBSTRING_INDEX(USER(),'@',1)";
  // Bans and lifts pass no number, so 投稿序号 is left out of the row.
  if (number) assignments.append(",").append(number_is(c, "投稿序号", *number));
  assignments.append(",").append(quoted(c, "账号", account));
  assignments.append(",").append(quoted(c, "决定", decision));
  assignments.append(",").append(quoted(c, "原因", reason));
  return {kReviewLog, std::move(assignments)};
}

}  // namespace community::review_sql
