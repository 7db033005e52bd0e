// Checks of what a reviewer typed, before anything is sent, and the texts of failures.
#pragma once

#include "community/review/review.h"

#include <optional>
#include <string>
#include <string_view>

namespace community {

// The number of characters of a GBK text (a double-byte character counts one).
std::size_t gbk_character_count(std::string_view text);

// Why a reviewer's text cannot be used (`what` names the field, for example "原因"); nothing
// when it can: valid GBK, and for a reason, not blank and at most kLongestReason characters.
std::optional<std::string> text_problem(std::string_view what, std::string_view text);
std::optional<std::string> reason_problem(std::string_view reason);

// The reviewer's text for a refused or failed statement (db_last_error): a text too long for
// its column, one the server cannot store, an account without the review's rights, or the
// server's own failure.
std::string review_failure_text(unsigned error);
// Whether the server refused a text: too long for its column, or not storable.
bool text_refused(unsigned error);

}  // namespace community
