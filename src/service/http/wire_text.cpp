#include "service/http/wire_text.h"

#include "platform/text.h"

namespace service {

bool wire_to_gbk(std::string_view utf8, std::string& gbk) {
  // The conversion writes '?' for what GBK lacks: only a text that converts back unchanged
  // was held whole.
  std::string converted = platform::text::utf8_to_gbk(utf8);
  if (platform::text::gbk_to_utf8(converted) != utf8) return false;
  gbk = std::move(converted);
  return true;
}

std::string gbk_to_wire(std::string_view gbk) { return platform::text::gbk_to_utf8(gbk); }

}  // namespace service
