// The reviewers' desktop window: the queue of waiting submissions as a list, the chosen one's
// details with the fields a reviewer may correct, and the decisions 通过 / 驳回 / 封禁投稿人.
// Every decision is the review's own (community/review); the window only shows its answers
// and lists the queue again after each.
#pragma once

#include "community/review/review.h"
#include "dialogs/form_window.h"

#include <string>
#include <vector>

namespace review {

namespace review_controls {
inline constexpr std::string_view count = "count";
inline constexpr std::string_view refresh = "refresh";
inline constexpr std::string_view queue = "queue";
inline constexpr std::string_view submitter = "submitter";
inline constexpr std::string_view submitted = "submitted";
inline constexpr std::string_view title = "title";
inline constexpr std::string_view description = "description";
inline constexpr std::string_view address = "address";
inline constexpr std::string_view category = "category";
inline constexpr std::string_view warning = "warning";
inline constexpr std::string_view reason = "reason";
inline constexpr std::string_view approve = "approve";
inline constexpr std::string_view reject = "reject";
inline constexpr std::string_view ban = "ban";
}  // namespace review_controls

inline constexpr std::string_view kReviewWindowCaption = "Quenbo资源审核";

class ReviewWindow : public dialogs::FormWindow {
 public:
  // `review` must outlive the window. The reviewer's name goes into the caption.
  ReviewWindow(community::Review& review, std::string reviewer);
  ~ReviewWindow();

  // Lists the queue again, keeping the chosen submission when it still waits.
  void refresh();

 private:
  static platform::forms::FormLayout layout();
  void show_queue(const community::QueueResult& queue);
  void show_chosen();
  void show_details(const community::SubmissionDetails* submission);
  const community::SubmissionDetails* chosen() const;
  community::Corrections corrections(const community::SubmissionDetails& submission) const;
  bool reason_given(std::string_view decision) const;
  void on_approve();
  void on_reject();
  void on_ban();
  void tell(const community::DecisionResult& result);

  community::Review& review_;
  std::vector<community::SubmissionDetails> waiting_;
};

}  // namespace review
