// What the user is told when the community server did not carry out a request.
#pragma once

#include <string>
#include <string_view>

namespace community {

inline constexpr std::string_view server_unreachable_text = "无法连接到社区服务器，请检查网络后重试";

// The text for the error db_last_error reported (0: no connection at all): the server out of
// reach, too busy to finish (repeated deadlocks), or refusing the request.
std::string server_failure_text(unsigned error);

}  // namespace community
