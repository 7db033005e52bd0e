/*
 * Checks reviewer text before it is sent and turns server error numbers into messages for the
 * reviewer. Every text must be valid GBK. A reason must also be non-blank and at most
 * kLongestReason characters as counted by gbk_character_count. text_refused and
 * review_failure_text share the two text-error constants, so a text the server would not store is
 * treated as the reviewer's to mend.
 */
#include "review_input.h"

#include "community/server_failure.h"
#include "platform/text.h"

namespace community {

std::size_t gbk_character_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i, ++count) {
    // A lead byte followed by another byte consumes both as one character; a lead byte at the very
    // end counts alone. For example, two double-byte characters plus "a" are 5 bytes and count as
    // 3.
    if (platform::text::is_gbk_lead_byte(text[i]) && i + 1 < text.size()) ++i;
  }
  return count;
}

std::optional<std::string> text_problem(std::string_view what, std::string_view text) {
  if (!platform::text::is_valid_gbk(text)) return std::string(what) + "中有无法保存的字符，请修改后重试";
  return std::nullopt;
}

std::optional<std::string> reason_problem(std::string_view reason) {
  if (auto problem = text_problem("原因", reason)) return problem;
  // Only spaces, tabs and line breaks count as blank.
  if (reason.find_first_not_of(" \t\r\n") == std::string_view::npos) return "请填写原因";
  if (gbk_character_count(reason) > kLongestReason) {
    return "原因太长：最多" + int_to_text(static_cast<std::int64_t>(kLongestReason)) + "个字";
  }
  return std::nullopt;
}

namespace {
constexpr unsigned kDataTooLong = 1406;
constexpr unsigned kIncorrectString = 1366;
}  // namespace

bool text_refused(unsigned error) { return error == kDataTooLong || error == kIncorrectString; }

std::string review_failure_text(unsigned error) {
  constexpr unsigned kTableAccessDenied = 1142;
  constexpr unsigned kColumnAccessDenied = 1143;
  if (error == kDataTooLong) return "标题、说明、地址或原因太长，请缩短后重试";
  if (error == kIncorrectString) return "内容中有无法保存的字符，请修改后重试";
  if (error == kTableAccessDenied || error == kColumnAccessDenied) return "该数据库账号没有审核权限";
  // Any other error falls back to the general server failure text.
  return server_failure_text(error);
}

}  // namespace community
