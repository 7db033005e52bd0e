// Approving and rejecting a waiting submission, each as one transaction on the reviewer's
// connection: the submission's state, the member's row, his receipt and the review log change
// together or not at all.
#pragma once

#include "community/datastore.h"
#include "community/review/review.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace community {

// The reward of an accepted submission when the settings row names none.
inline constexpr std::int64_t kDefaultReward = 5;

DecisionResult approve_submission(Connection* connection, std::int64_t number, const Corrections& corrections);
DecisionResult reject_submission(Connection* connection, std::int64_t number, std::string_view reason);

// Runs a decision's statements as one transaction: committed when `body` answers done, rolled
// back otherwise (its outcome then stands, unless a statement failed).
DecisionResult run_decision(Connection* connection, const std::function<DecisionResult()>& body);

}  // namespace community
