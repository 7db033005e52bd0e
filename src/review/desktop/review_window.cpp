// The reviewers' desktop window: the queue, the details and the decisions.
#include "review/desktop/review_window.h"

#include "community/datastore.h"
#include "community/review/review_statements.h"
#include "dialogs/user_message.h"

#include <algorithm>

namespace review {

namespace forms = platform::forms;
namespace controls = review_controls;
using dialogs::control;

namespace {

// The items of the category drop-down, in this order. show_details selects one of them by its
// text.
constexpr std::string_view categories[] = {"精品资源", "编程源码", "软件辅助", "活动线报"};

// "#3  标题（投稿人）", marked at its start when its address is listed or waits twice.
std::string queue_item(const community::SubmissionDetails& s) {
  // The mark comes before the title whenever duplicate_warning finds something to report.
  const std::string mark = community::duplicate_warning(s).empty() ? "" : "【重复地址】";
  return "#" + community::int_to_text(s.number) + "  " + mark + s.title + "（" + s.submitter + "）";
}

std::string submitter_line(const community::SubmissionDetails& s) {
  std::string line = "投稿人：" + s.submitter;
  // When the account is gone, the coin, count and state details are left out.
  if (!s.submitter_found) return line + "（账号已不存在）";
  return line + "（Quenbo币 " + s.submitter_coins + "，投稿量 " + s.submitter_submissions + "，" + s.submitter_state +
         "）";
}

std::string submitted_line(const community::SubmissionDetails& s) {
  // The waiting time is always shown, because the list holds only submissions that are still
  // waiting.
  return "提交于 " + s.submitted_at + "（已等待 " + community::waiting_time_text(s.age_seconds) + "）";
}

}  // namespace

ReviewWindow::ReviewWindow(community::Review& review, std::string reviewer)
    : FormWindow(layout()), review_(review) {
  // The reviewer name is captured by value, so the lambda keeps its own copy after the constructor
  // returns. The caption and the first listing are set up when the create event fires.
  form_->on_create([this, reviewer] {
    form_->set_caption(std::string(kReviewWindowCaption) + " - " + reviewer);
    refresh();
  });
  // Closing this window ends the message loop with exit code 0.
  form_->on_destroy([] { platform::window::post_quit(0); });
  form_->on_click(controls::refresh, [this] { refresh(); });
  // Clicking in the list shows the details of whichever entry is now selected.
  form_->on_click(controls::queue, [this] { show_chosen(); });
  form_->on_click(controls::approve, [this] { on_approve(); });
  form_->on_click(controls::reject, [this] { on_reject(); });
  form_->on_click(controls::ban, [this] { on_ban(); });
}

ReviewWindow::~ReviewWindow() = default;

forms::FormLayout ReviewWindow::layout() {
  using Kind = forms::ControlKind;
  forms::FormLayout form{.x = 60, .y = 60, .width = 780, .height = 456, .caption = std::string(kReviewWindowCaption)};
  form.font = {.family = "微软雅黑", .height = -12};
  form.controls = {
      control(controls::count, Kind::label, 12, 12, 280, 18),
      control(controls::refresh, Kind::push_button, 232, 8, 72, 24, "刷新"),
      control(controls::queue, Kind::list_box, 12, 38, 292, 384),
      control(controls::submitter, Kind::label, 320, 12, 440, 18),
      control(controls::submitted, Kind::label, 320, 34, 440, 18),
      control("title_label", Kind::label, 320, 66, 48, 18, "标题："),
      control(controls::title, Kind::edit, 372, 62, 388, 24),
      control("description_label", Kind::label, 320, 98, 48, 18, "说明："),
      control(controls::description, Kind::edit, 372, 94, 388, 24),
      control("address_label", Kind::label, 320, 130, 48, 18, "地址："),
      control(controls::address, Kind::edit, 372, 126, 388, 24),
      control("category_label", Kind::label, 320, 162, 48, 18, "分类："),
      control(controls::category, Kind::drop_down_list, 372, 158, 140, 24),
      control(controls::warning, Kind::label, 320, 192, 440, 36),
      control("reason_label", Kind::label, 320, 238, 48, 18, "理由："),
      control(controls::reason, Kind::edit, 372, 234, 388, 24),
      control("reason_hint", Kind::label, 372, 262, 388, 18, "驳回和封禁须写理由，投稿人会在回执中看到驳回理由"),
      control(controls::approve, Kind::push_button, 372, 292, 96, 28, "通过"),
      control(controls::reject, Kind::push_button, 480, 292, 96, 28, "驳回"),
      control(controls::ban, Kind::push_button, 588, 292, 110, 28, "封禁投稿人"),
      control("keys_hint", Kind::label, 320, 400, 440, 18, "↑↓ 选择投稿　Tab 切换　Enter 按下按钮　Esc 退出"),
  };
  // controls[12] is the category drop-down, counted by its position in the list above; adding or
  // removing a control before it shifts that index.
  for (std::string_view name : categories) form.controls[12].items.emplace_back(name);
  return form;
}

void ReviewWindow::refresh() {
  const community::QueueResult queue = review_.list_waiting();
  // On failure the message is shown and both the list and waiting_ stay as they were.
  if (!queue.listed) {
    dialogs::tell_user(queue.failure);
    return;
  }
  show_queue(queue);
}

void ReviewWindow::show_queue(const community::QueueResult& queue) {
  // The chosen entry must be read before waiting_ is replaced, because the pointer points into the
  // old vector. Its number is copied out for that reason.
  const community::SubmissionDetails* before = chosen();
  // 0 stands for nothing chosen; when no entry matches, the selection below falls back to the
  // first entry.
  const std::int64_t kept = before != nullptr ? before->number : 0;
  waiting_ = queue.submissions;
  std::vector<std::string> items;
  for (const community::SubmissionDetails& s : waiting_) items.push_back(queue_item(s));
  form_->set_items(controls::queue, items);
  form_->set_text(controls::count, "等待审核：" + community::int_to_text(static_cast<std::int64_t>(waiting_.size())) + " 条");
  const auto again = std::find_if(waiting_.begin(), waiting_.end(),
                                  [kept](const community::SubmissionDetails& s) { return s.number == kept; });
  // Example: if #7 was chosen and the new queue is #5, #7, #9, the index is 1. If #7 is gone, the
  // index is 0. An empty queue gives -1, which clears the selection.
  const int index = waiting_.empty() ? -1 : again != waiting_.end() ? static_cast<int>(again - waiting_.begin()) : 0;
  form_->select(controls::queue, index);
  // The details are redrawn from the new selection, so they never show a submission that is no
  // longer in the queue.
  show_chosen();
}

const community::SubmissionDetails* ReviewWindow::chosen() const {
  const int index = form_->selected(controls::queue);
  // With no selection, or an index beyond waiting_, the result is nullptr. A returned pointer
  // stays usable only until show_queue replaces waiting_.
  if (index < 0 || static_cast<std::size_t>(index) >= waiting_.size()) return nullptr;
  return &waiting_[static_cast<std::size_t>(index)];
}

void ReviewWindow::show_chosen() { show_details(chosen()); }

void ReviewWindow::show_details(const community::SubmissionDetails* s) {
  const bool shown = s != nullptr;
  form_->set_text(controls::submitter, shown ? submitter_line(*s) : "没有等待审核的投稿");
  form_->set_text(controls::submitted, shown ? submitted_line(*s) : "");
  form_->set_text(controls::title, shown ? s->title : "");
  form_->set_text(controls::description, shown ? s->description : "");
  form_->set_text(controls::address, shown ? s->address : "");
  // The category is selected by its text. If nothing is shown, or set_text reports the text is not
  // among the items, the selection is cleared instead.
  if (!shown || !form_->set_text(controls::category, s->category)) form_->select(controls::category, -1);
  const std::string warning = shown ? community::duplicate_warning(*s) : "";
  form_->set_text(controls::warning, warning.empty() ? "" : "警告：" + warning);
  // The reason is cleared every time, so a reason typed for one submission is never sent with
  // another.
  form_->set_text(controls::reason, "");
  // With nothing chosen, the editable fields and all three decision buttons are disabled; the list
  // and refresh stay usable.
  for (std::string_view name : {controls::title, controls::description, controls::address, controls::category,
                                controls::reason, controls::approve, controls::reject, controls::ban}) {
    form_->set_enabled(name, shown);
  }
}

// The fields the reviewer changed; the rest keep the member's text.
community::Corrections ReviewWindow::corrections(const community::SubmissionDetails& s) const {
  community::Corrections c;
  // Only fields that differ from the submission are set, so an untouched field is not sent as a
  // correction.
  if (const std::string title = form_->text(controls::title); title != s.title) c.title = title;
  if (const std::string text = form_->text(controls::description); text != s.description) c.description = text;
  if (const std::string address = form_->text(controls::address); address != s.address) c.address = address;
  // An empty category text means nothing is selected; that is not treated as a correction, so the
  // stored category is kept.
  if (const std::string category = form_->text(controls::category); !category.empty() && category != s.category)
    c.category = community::review_sql::category_named(category);
  return c;
}

bool ReviewWindow::reason_given(std::string_view decision) const {
  // When the reason is empty, the reviewer is told which decision needs one, and false stops the
  // decision before anything is sent.
  if (!form_->text(controls::reason).empty()) return true;
  dialogs::tell_user("请在“理由”中写明" + std::string(decision) + "的理由");
  return false;
}

void ReviewWindow::on_approve() {
  const community::SubmissionDetails* s = chosen();
  // With nothing chosen the click does nothing.
  if (s == nullptr) return;
  // Approval needs no reason; only the fields the reviewer changed go with it.
  tell(review_.approve(s->number, corrections(*s)));
}

void ReviewWindow::on_reject() {
  const community::SubmissionDetails* s = chosen();
  if (s == nullptr || !reason_given("驳回")) return;
  tell(review_.reject(s->number, form_->text(controls::reason)));
}

void ReviewWindow::on_ban() {
  const community::SubmissionDetails* s = chosen();
  if (s == nullptr || !reason_given("封禁")) return;
  // A ban targets the submitter by name, not the chosen submission's number.
  tell(review_.ban(s->submitter, form_->text(controls::reason)));
}

// The review's answer, then the queue as it is now (another reviewer may have decided
// meanwhile). Refused input and a server that failed keep the fields as typed, to try again.
void ReviewWindow::tell(const community::DecisionResult& result) {
  // No dialog appears when the answer carries no message.
  if (!result.message.empty()) dialogs::tell_user(result.message);
  using Outcome = community::DecisionOutcome;
  // Every other outcome, including unconfirmed, already_decided and not_found, lists the queue
  // again.
  if (result.outcome != Outcome::refused && result.outcome != Outcome::server_failure) refresh();
}

}  // namespace review
