// Banning a member and lifting the ban: his 帐号状态 and a row of the review log, one transaction.
#pragma once

#include "community/datastore.h"
#include "community/review/review.h"

#include <string_view>

namespace community {

DecisionResult ban_member(Connection* connection, std::string_view account, std::string_view reason);
DecisionResult lift_member_ban(Connection* connection, std::string_view account, std::string_view reason);

}  // namespace community
