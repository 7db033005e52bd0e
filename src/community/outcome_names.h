// The names of the community's typed outcomes as the service's answers spell them: each
// enumerator's C++ name ("amount_not_whole", "logged_in"). The service writes them, its client
// reads them back; one table per outcome keeps both sides in step.
#pragma once

#include "community/community.h"

#include <string_view>

namespace community {

std::string_view outcome_name(LogInOutcome outcome);
std::string_view outcome_name(RegistrationOutcome outcome);
std::string_view outcome_name(TransferOutcome outcome);
std::string_view outcome_name(OpeningOutcome outcome);
std::string_view outcome_name(SubmissionOutcome outcome);
std::string_view outcome_name(SettingsOutcome outcome);

// The enumerator a name stands for; false, with `outcome` unchanged, for a name of no enumerator
// of that outcome (names compare byte for byte).
bool outcome_from_name(std::string_view name, LogInOutcome& outcome);
bool outcome_from_name(std::string_view name, RegistrationOutcome& outcome);
bool outcome_from_name(std::string_view name, TransferOutcome& outcome);
bool outcome_from_name(std::string_view name, OpeningOutcome& outcome);
bool outcome_from_name(std::string_view name, SubmissionOutcome& outcome);
bool outcome_from_name(std::string_view name, SettingsOutcome& outcome);

// The outcome of a log-out, which has no enumeration of its own.
inline constexpr std::string_view logged_out_name = "logged_out";

}  // namespace community
