#include "json_text.h"

#include "platform/text.h"

#include <cstdio>

namespace review {
namespace {

// A byte that can end a GBK double-byte character. After a lead byte anything else (a quote, say)
// is a character of its own and escaped as one; the lone lead byte becomes U+FFFD in UTF-8.
bool is_trail_byte(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

}  // namespace

std::string json_string(std::string_view gbk) {
  std::string json = "\"";
  for (std::size_t i = 0; i < gbk.size(); ++i) {
    const char c = gbk[i];
    if (platform::text::is_gbk_lead_byte(c) && i + 1 < gbk.size() && is_trail_byte(gbk[i + 1])) {
      json.append(gbk.substr(i, 2));
      ++i;
    } else if (c == '"' || c == '\\') {
      json.append(1, '\\').append(1, c);
    } else if (c == '\n') {
      json.append("\\n");
    } else if (c == '\r') {
      json.append("\\r");
    } else if (c == '\t') {
      json.append("\\t");
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      json.append(escaped);
    } else {
      json.append(1, c);
    }
  }
  return json.append("\"");
}

JsonObject& JsonObject::member(std::string_view name, std::string_view json) {
  if (body_.size() > 1) body_.append(",");
  body_.append(json_string(name)).append(":").append(json);
  return *this;
}

JsonObject& JsonObject::add(std::string_view name, std::string_view text) { return member(name, json_string(text)); }

JsonObject& JsonObject::add(std::string_view name, std::int64_t number) { return member(name, std::to_string(number)); }

JsonObject& JsonObject::add(std::string_view name, bool value) { return member(name, value ? "true" : "false"); }

JsonObject& JsonObject::add_json(std::string_view name, std::string_view json) { return member(name, json); }

std::string json_array(const std::vector<std::string>& values) {
  std::string json = "[";
  for (std::size_t i = 0; i < values.size(); ++i) json.append(i == 0 ? "" : ",").append(values[i]);
  return json.append("]");
}

}  // namespace review
