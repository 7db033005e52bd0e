// JSON strings from GBK texts: a double-byte character stays whole even when its second byte is
// the backslash, and everything else JSON needs escaped is.
#include "review/command_line/json_text.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonText, EscapesWhatJsonNeedsAndKeepsDoubleByteCharactersWhole) {
  struct Case {
    std::string gbk;
    std::string json;
  } cases[] = {
      {"", "\"\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\n\r\t\x01", "\"\\n\\r\\t\\u0001\""},
      {"誠", "\"誠\""},            // second byte 0x5C: not an escape
      {"\x81\"", "\"\x81\\\"\""},  // a lead byte before a quote is no character: the quote is escaped
      {"\x81", "\"\x81\""},        // a lone lead byte at the end
      {"标题《x》", "\"标题《x》\""},
  };
  for (const Case& c : cases) EXPECT_EQ(review::json_string(c.gbk), c.json) << c.json;
}

TEST(JsonText, BuildsObjectsAndArraysInOrder) {
  const std::string json = review::JsonObject()
                               .add("ok", true)
                               .add("count", std::int64_t{-2})
                               .add("title", "《a》")
                               .add_json("list", review::json_array({"1", "\"x\""}))
                               .add_json("none", "null")
                               .text();
  EXPECT_EQ(json, "{\"ok\":true,\"count\":-2,\"title\":\"《a》\",\"list\":[1,\"x\"],\"none\":null}");
}

}  // namespace
