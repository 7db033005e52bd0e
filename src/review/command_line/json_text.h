// JSON pieces written in GBK: the program's output is converted to UTF-8 as a whole, so the
// JSON a script reads is UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace review {

// A GBK text as a JSON string, quotes included. A double-byte character is copied whole: its
// second byte may be 0x5C, the backslash, which must not be escaped.
std::string json_string(std::string_view gbk);

// Builds one JSON object: add members in order, then text().
class JsonObject {
 public:
  JsonObject& add(std::string_view name, std::string_view text);
  JsonObject& add(std::string_view name, const char* text) { return add(name, std::string_view(text)); }
  JsonObject& add(std::string_view name, std::int64_t number);
  JsonObject& add(std::string_view name, bool value);
  // A value already written as JSON (an object, an array, null).
  JsonObject& add_json(std::string_view name, std::string_view json);
  std::string text() const { return body_ + "}"; }

 private:
  JsonObject& member(std::string_view name, std::string_view json);
  std::string body_ = "{";
};

// "[a,b]" from values already written as JSON.
std::string json_array(const std::vector<std::string>& values);

}  // namespace review
