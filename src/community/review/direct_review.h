// The review on the community database itself, on the reviewer's own connection.
#pragma once

#include "community/datastore.h"
#include "community/review/review.h"

namespace community {

class DirectReview : public Review {
 public:
  // On a connection already open (null: every call fails as the server would be out of reach).
  explicit DirectReview(ConnectionPtr connection);

  QueueResult list_waiting() override;
  SubmissionLookup show(std::int64_t number) override;
  DecisionResult approve(std::int64_t number, const Corrections& corrections) override;
  DecisionResult reject(std::int64_t number, std::string_view reason) override;
  DecisionResult ban(std::string_view account, std::string_view reason) override;
  DecisionResult lift_ban(std::string_view account, std::string_view reason) override;

 private:
  ConnectionPtr connection_;
};

}  // namespace community
