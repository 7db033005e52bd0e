// Reading submissions for review: the waiting queue, one submission, and who decided one.
#pragma once

#include "community/datastore.h"
#include "community/review/review.h"

#include <cstdint>
#include <optional>

namespace community {

QueueResult list_waiting_submissions(Connection* connection);
SubmissionLookup find_submission(Connection* connection, std::int64_t number);

// The last approval or rejection of the submission in the review log; nothing when the log has
// none or it cannot be read.
std::optional<EarlierDecision> read_earlier_decision(Connection* connection, std::int64_t number);

}  // namespace community
