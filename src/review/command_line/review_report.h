// What the command line shows of the review's answers: text for a person, JSON for a script.
#pragma once

#include "community/review/review.h"

#include <string>
#include <string_view>

namespace review {

std::string queue_text(const community::QueueResult& queue);
std::string queue_json(const community::QueueResult& queue);

std::string lookup_text(const community::SubmissionLookup& lookup);
std::string lookup_json(const community::SubmissionLookup& lookup);

std::string decision_text(const community::DecisionResult& result);
std::string decision_json(const community::DecisionResult& result);

// The name scripts read for an outcome: "done", "already_decided" ...
std::string_view outcome_name(community::DecisionOutcome outcome);

// A failure before the review answered anything (usage, sign-in): {"ok":false,...}.
std::string failure_json(std::string_view outcome, std::string_view message);

}  // namespace review
