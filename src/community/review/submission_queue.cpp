/*
 * Reads submissions for review and turns them into the texts a reviewer sees.
 * list_waiting_submissions runs waiting_select, and find_submission runs submission_select for one
 * 序号; both parse rows through read_submission into SubmissionDetails. For a decided submission,
 * find_submission also asks read_earlier_decision for the log's last approval or rejection.
 * duplicate_warning and waiting_time_text render fields of a SubmissionDetails. A refused
 * statement becomes review_failure_text of the connection's last error, with nothing listed or
 * found.
 */
#include "submission_queue.h"

#include "review_input.h"
#include "review_statements.h"

namespace community {
namespace {

std::string field(RecordSet* row, std::string_view column) {
  std::string value;
  db_read_field(row, column, value);
  return value;
}

// "12,15" -> {12, 15}
std::vector<std::int64_t> numbers_in(std::string_view list) {
  std::vector<std::int64_t> numbers;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    // Each piece runs up to the next comma; with no comma, substr takes the rest and the list
    // becomes empty. "12,15" gives 12 and then 15, and an empty list gives no numbers.
    numbers.push_back(text_to_int(list.substr(0, comma)));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  return numbers;
}

// The row under the cursor of a submission query (review_sql::waiting_select and friends).
SubmissionDetails read_submission(RecordSet* row) {
  SubmissionDetails s;
  s.number = text_to_int(field(row, "序号"));
  s.submitter = field(row, "ID");
  s.title = field(row, "标题");
  s.description = field(row, "说明");
  s.address = field(row, "地址");
  s.category = field(row, "分类");
  s.state = field(row, "审核状态");
  s.submitted_at = field(row, "提交时间");
  s.age_seconds = text_to_int(field(row, "等待秒数"));
  // The submitter counts as found only when the member column holds text, so a submission whose
  // member row is absent reads as not found.
  s.submitter_found = !field(row, "会员账号").empty();
  s.submitter_coins = field(row, "会员币");
  s.submitter_submissions = field(row, "会员投稿量");
  s.submitter_state = field(row, "会员状态");
  // Each of the four categories has a column named "在" plus its table name, where "1" means the
  // address is already published there; listed_in keeps this fixed order.
  for (const sql::Category category :
       {sql::Category::featured, sql::Category::source_code, sql::Category::software_tools, sql::Category::offers}) {
    const std::string_view table = sql::category_table(category);
    if (field(row, "在" + std::string(table)) == "1") s.listed_in.emplace_back(table);
  }
  s.also_waiting = numbers_in(field(row, "同地址待审"));
  return s;
}

}  // namespace

// listed_in {精品资源, 编程源码} with also_waiting {12, 15} gives
// 该地址已在“精品资源”、“编程源码”中发布；同一地址另有投稿等待审核：12、15, and both lists empty give an empty warning.
std::string duplicate_warning(const SubmissionDetails& submission) {
  std::string warning;
  if (!submission.listed_in.empty()) {
    warning = "该地址已在";
    for (std::size_t i = 0; i < submission.listed_in.size(); ++i) {
      warning.append(i == 0 ? "“" : "、“").append(submission.listed_in[i]).append("”");
    }
    warning.append("中发布");
  }
  if (!submission.also_waiting.empty()) {
    if (!warning.empty()) warning.append("；");
    warning.append("同一地址另有投稿等待审核：");
    for (std::size_t i = 0; i < submission.also_waiting.size(); ++i) {
      warning.append(i == 0 ? "" : "、").append(int_to_text(submission.also_waiting[i]));
    }
  }
  return warning;
}

std::string waiting_time_text(std::int64_t seconds) {
  // Negative ages count as 0, and seconds are cut off: 90061 s is 1501 minutes, 25 hours, 1 day,
  // so "1天1小时"; 59 s gives "0分钟".
  const std::int64_t minutes = seconds < 0 ? 0 : seconds / 60;
  const std::int64_t hours = minutes / 60;
  const std::int64_t days = hours / 24;
  if (days > 0) return int_to_text(days) + "天" + int_to_text(hours % 24) + "小时";
  if (hours > 0) return int_to_text(hours) + "小时" + int_to_text(minutes % 60) + "分钟";
  return int_to_text(minutes) + "分钟";
}

QueueResult list_waiting_submissions(Connection* connection) {
  QueueResult result;
  if (!db_execute(connection, review_sql::waiting_select())) {
    result.failure = review_failure_text(db_last_error(connection));
    return result;
  }
  RecordSetPtr rows = db_get_record_set(connection);
  const std::uint64_t count = db_row_count(rows.get());
  // Reads the row under the cursor and then moves on, once for each counted row.
  for (std::uint64_t i = 0; i < count; ++i) {
    result.submissions.push_back(read_submission(rows.get()));
    db_next_row(rows.get());
  }
  // Set only once every row is read; a refused statement leaves the list empty and sets only
  // failure.
  result.listed = true;
  return result;
}

SubmissionLookup find_submission(Connection* connection, std::int64_t number) {
  SubmissionLookup lookup;
  if (!db_execute(connection, review_sql::submission_select(connection, number))) {
    lookup.message = review_failure_text(db_last_error(connection));
    return lookup;
  }
  RecordSetPtr rows = db_get_record_set(connection);
  // No row means no submission with this number; a refused statement above sets only the message.
  if (db_row_count(rows.get()) == 0) {
    lookup.outcome = SubmissionLookup::Outcome::not_found;
    lookup.message = "投稿 " + int_to_text(number) + " 不存在";
    return lookup;
  }
  lookup.outcome = SubmissionLookup::Outcome::found;
  lookup.submission = read_submission(rows.get());
  if (lookup.submission.state != review_sql::kWaiting) {
    // A decided submission repeats nothing: once approved, the listed address is its own.
    lookup.submission.listed_in.clear();
    lookup.submission.also_waiting.clear();
    // If the log cannot be read or holds no approval or rejection, the decision stays empty.
    lookup.decision = read_earlier_decision(connection, number);
  }
  return lookup;
}

std::optional<EarlierDecision> read_earlier_decision(Connection* connection, std::int64_t number) {
  if (!db_execute(connection, review_sql::last_decision_select(connection, number))) return std::nullopt;
  RecordSetPtr row = db_get_record_set(connection);
  // Only the first row is read.
  if (db_row_count(row.get()) == 0) return std::nullopt;
  return EarlierDecision{field(row.get(), "审核员"), field(row.get(), "决定"), field(row.get(), "原因"),
                         field(row.get(), "时间")};
}

}  // namespace community
