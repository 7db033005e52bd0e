/*
 * Turns the review's answers into what the command line prints. Each kind of answer (the waiting
 * queue, one looked-up submission, a decision) has a text form for a person and a JSON form for a
 * script. Every submission goes through either submission_block or submission_json, so both forms
 * show the same fields. JsonObject builds every JSON answer, and each one ends with a newline.
 * failure_json covers answers that come before the review has said anything.
 */
#include "review_report.h"

#include "json_text.h"

#include "community/datastore.h"
#include "community/review/review_statements.h"

namespace review {
namespace {

using community::DecisionOutcome;
using community::SubmissionDetails;

std::string number_text(std::int64_t n) { return community::int_to_text(n); }

std::string submission_block(const SubmissionDetails& s) {
  // For example, number 3 in category C titled T begins the block with "#3  [C]  T" and a line
  // break.
  std::string text = "#" + number_text(s.number) + "  [" + s.category + "]  " + s.title + "\n";
  text.append("    投稿人：").append(s.submitter);
  // Coins, submission count and account state appear only when the submitter's account was found;
  // otherwise a note replaces them.
  if (s.submitter_found) {
    text.append("（Quenbo币 ").append(s.submitter_coins).append("，投稿量 ").append(s.submitter_submissions);
    text.append("，").append(s.submitter_state).append("）");
  } else {
    text.append("（账号已不存在）");
  }
  text.append("  提交于 ").append(s.submitted_at);
  // The waiting time is shown only while the submission is still waiting, so a decided one shows
  // just when it was submitted.
  if (s.state == community::review_sql::kWaiting) text.append("（已等待 ").append(community::waiting_time_text(s.age_seconds)).append("）");
  text.append("\n");
  text.append("    说明：").append(s.description).append("\n");
  text.append("    地址：").append(s.address).append("\n");
  // The warning is worked out once; its line appears only when the warning is non-empty.
  const std::string warning = community::duplicate_warning(s);
  if (!warning.empty()) text.append("    警告：").append(warning).append("\n");
  return text;
}

std::string submission_json(const SubmissionDetails& s) {
  std::vector<std::string> listed_in;
  // json_array takes elements that are already JSON, so table names are quoted here while the
  // numbers below are written bare.
  for (const std::string& table : s.listed_in) listed_in.push_back(json_string(table));
  std::vector<std::string> also_waiting;
  for (const std::int64_t n : s.also_waiting) also_waiting.push_back(number_text(n));
  JsonObject json;
  json.add("number", s.number).add("submitter", s.submitter).add("title", s.title);
  json.add("description", s.description).add("address", s.address).add("category", s.category);
  json.add("state", s.state).add("submitted_at", s.submitted_at).add("age_seconds", s.age_seconds);
  json.add("submitter_found", s.submitter_found).add("submitter_coins", s.submitter_coins);
  json.add("submitter_submissions", s.submitter_submissions).add("submitter_state", s.submitter_state);
  json.add_json("listed_in", json_array(listed_in)).add_json("also_waiting", json_array(also_waiting));
  // The warning key is always present and holds whatever duplicate_warning returns, even when that
  // is empty.
  json.add("warning", community::duplicate_warning(s));
  return json.text();
}

std::string earlier_json(const std::optional<community::EarlierDecision>& earlier) {
  // With no earlier decision this gives JSON null rather than an empty object, so a script can
  // test for it directly.
  if (!earlier) return "null";
  return JsonObject()
      .add("reviewer", earlier->reviewer)
      .add("decision", earlier->decision)
      .add("reason", earlier->reason)
      .add("time", earlier->time)
      .text();
}

}  // namespace

std::string queue_text(const community::QueueResult& queue) {
  // The count line comes first, then one block per submission; an empty queue prints only the
  // count line, with 0.
  std::string text = "等待审核：" + number_text(static_cast<std::int64_t>(queue.submissions.size())) + "\n";
  for (const SubmissionDetails& s : queue.submissions) text.append(submission_block(s));
  return text;
}

std::string queue_json(const community::QueueResult& queue) {
  std::vector<std::string> waiting;
  for (const SubmissionDetails& s : queue.submissions) waiting.push_back(submission_json(s));
  return JsonObject()
             .add("ok", true)
             .add("count", static_cast<std::int64_t>(queue.submissions.size()))
             .add_json("waiting", json_array(waiting))
             .text() +
         "\n";
}

std::string lookup_text(const community::SubmissionLookup& lookup) {
  std::string text = submission_block(lookup.submission);
  // The block shows no state of its own, so a lookup adds it here; this matters for decided
  // submissions, whose block carries no waiting time.
  text.append("    状态：").append(lookup.submission.state).append("\n");
  if (lookup.decision) {
    text.append("    审核：").append(lookup.decision->reviewer).append(" 于 ").append(lookup.decision->time);
    text.append(" ").append(lookup.decision->decision);
    // The reason is added only when one was recorded.
    if (!lookup.decision->reason.empty()) text.append("，原因：").append(lookup.decision->reason);
    text.append("\n");
  }
  return text;
}

std::string lookup_json(const community::SubmissionLookup& lookup) {
  return JsonObject()
             .add("ok", true)
             .add_json("submission", submission_json(lookup.submission))
             .add_json("decision", earlier_json(lookup.decision))
             .text() +
         "\n";
}

std::string_view outcome_name(DecisionOutcome outcome) {
  switch (outcome) {
    case DecisionOutcome::done: return "done";
    case DecisionOutcome::unchanged: return "unchanged";
    case DecisionOutcome::already_decided: return "already_decided";
    case DecisionOutcome::not_found: return "not_found";
    case DecisionOutcome::refused: return "refused";
    case DecisionOutcome::server_failure: return "server_failure";
    case DecisionOutcome::unconfirmed: return "unconfirmed";
  }
  // Reached only for a value outside the listed enumerators; such a value is reported as
  // server_failure.
  return "server_failure";
}

// A person sees only the review's message, with a line break added.
std::string decision_text(const community::DecisionResult& result) { return result.message + "\n"; }

std::string decision_json(const community::DecisionResult& result) {
  // Only done and unchanged count as ok; already_decided, not_found, refused, server_failure and
  // unconfirmed all give ok false.
  const bool ok = result.outcome == DecisionOutcome::done || result.outcome == DecisionOutcome::unchanged;
  return JsonObject()
             .add("ok", ok)
             .add("outcome", outcome_name(result.outcome))
             .add("message", result.message)
             .add_json("earlier", earlier_json(result.earlier))
             .text() +
         "\n";
}

std::string failure_json(std::string_view outcome, std::string_view message) {
  // Uses the same ok, outcome and message keys as decision_json but has no earlier key, so a
  // script can read a failure the same way it reads a decision.
  return JsonObject().add("ok", false).add("outcome", outcome).add("message", message).text() + "\n";
}

}  // namespace review
