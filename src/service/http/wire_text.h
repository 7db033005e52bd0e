// Strings on the wire are UTF-8; the community's texts are GBK. A string that GBK cannot hold is
// refused rather than stored with '?' in its place.
#pragma once

#include <string>
#include <string_view>

namespace service {

// The GBK form of the UTF-8 text; false, with `gbk` unchanged, when some character has none.
bool wire_to_gbk(std::string_view utf8, std::string& gbk);
std::string gbk_to_wire(std::string_view gbk);

}  // namespace service
