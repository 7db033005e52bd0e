// What the user is told when the community server did not carry out a request.
#pragma once

#include <string>
#include <string_view>

namespace community {

inline constexpr std::string_view server_unreachable_text = "无法连接到社区服务器，请检查网络后重试";
inline constexpr std::string_view server_busy_text = "服务器繁忙，请稍后重试";

// The server answered but could not finish in time: rows another session kept locked, repeated
// deadlocks, a statement past its time limit. Nothing was written; a later try may succeed.
bool server_was_busy(unsigned error);

// The text for the error db_last_error reported (0: no connection at all): the server out of
// reach, too busy to finish (repeated deadlocks), or refusing the request.
std::string server_failure_text(unsigned error);

}  // namespace community
