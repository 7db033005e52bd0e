#include "platform/text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace platform::text {
namespace {

// One iconv conversion. On an invalid or incomplete sequence the replacement is written and
// the input advances by `skip` bytes, so bad input degrades instead of truncating.
using SkipFn = size_t (*)(const char* at, size_t left);

size_t skip_byte(const char*, size_t) { return 1; }

// An unconvertible UTF-8 character is skipped whole; a stray byte alone.
size_t skip_utf8(const char* at, size_t left) {
  auto lead = static_cast<unsigned char>(at[0]);
  size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  for (size_t i = 1; i < n; ++i)
    if (i >= left || (static_cast<unsigned char>(at[i]) & 0xC0) != 0x80) return 1;
  return n;
}

// A surrogate pair is skipped whole.
size_t skip_utf16(const char* at, size_t left) {
  if (left >= 4) {
    auto hi = static_cast<unsigned char>(at[1]);
    if (hi >= 0xD8 && hi <= 0xDB) return 4;
  }
  return 2;
}

// Opening a converter costs far more than converting a short text, and texts are converted on
// every paint, so each thread keeps its converters.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    return cd_;
  }

 private:
  iconv_t cd_;
};

// CP936 is GBK plus the single-byte euro sign at 0x80, as the Windows code page has it.
constexpr const char* kGbk = "CP936";

enum class Direction { gbk_to_utf8, utf8_to_gbk, gbk_to_utf16, utf16_to_gbk };

Converter& converter(Direction d) {
  thread_local Converter gbk_utf8("UTF-8", kGbk);
  thread_local Converter utf8_gbk(kGbk, "UTF-8");
  thread_local Converter gbk_utf16("UTF-16LE", kGbk);
  thread_local Converter utf16_gbk(kGbk, "UTF-16LE");
  switch (d) {
    case Direction::gbk_to_utf8: return gbk_utf8;
    case Direction::utf8_to_gbk: return utf8_gbk;
    case Direction::gbk_to_utf16: return gbk_utf16;
    case Direction::utf16_to_gbk: break;
  }
  return utf16_gbk;
}

// A string of code units that iconv fills in place, grown whenever it runs full.
template <typename String>
class Output {
 public:
  explicit Output(std::size_t expected_bytes) { grow_to(expected_bytes); }

  char* end() { return bytes() + used_; }
  std::size_t room() const { return text_.size() * kUnit - used_; }
  void written_up_to(const char* at) { used_ = static_cast<std::size_t>(at - bytes()); }
  void grow() { grow_to(text_.size() * kUnit * 2); }
  void append(std::string_view more) {
    while (room() < more.size()) grow();
    std::memcpy(end(), more.data(), more.size());
    used_ += more.size();
  }
  String finish() && {
    text_.resize(used_ / kUnit);
    return std::move(text_);
  }

 private:
  static constexpr std::size_t kUnit = sizeof(typename String::value_type);
  char* bytes() { return reinterpret_cast<char*>(text_.data()); }
  void grow_to(std::size_t byte_count) { text_.resize((byte_count + kUnit - 1) / kUnit); }

  String text_;
  std::size_t used_ = 0;  // bytes
};

template <typename String>
String convert(Direction d, std::string_view in, std::string_view replacement, SkipFn skip) {
  Converter& conv = converter(d);
  if (!conv.ok()) return {};
  iconv_t cd = conv.get();
  Output<String> out(in.size() * 2 + 8);
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  while (src_left > 0) {
    char* dst = out.end();
    size_t dst_left = out.room();
    size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.written_up_to(dst);
    if (rc != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) {
      out.grow();
      continue;
    }
    // EILSEQ or EINVAL: replace the offending unit and go on.
    out.append(replacement);
    size_t step = std::min(skip(src, src_left), src_left);
    src += step;
    src_left -= step;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return std::move(out).finish();
}

std::string_view u16_bytes(std::u16string_view s) { return {reinterpret_cast<const char*>(s.data()), s.size() * 2}; }

}  // namespace

std::string gbk_to_utf8(std::string_view gbk) {
  return convert<std::string>(Direction::gbk_to_utf8, gbk, "\xEF\xBF\xBD", skip_byte);
}

std::string utf8_to_gbk(std::string_view utf8) {
  return convert<std::string>(Direction::utf8_to_gbk, utf8, "?", skip_utf8);
}

std::u16string gbk_to_utf16(std::string_view gbk) {
  return convert<std::u16string>(Direction::gbk_to_utf16, gbk, u16_bytes(u"\xFFFD"), skip_byte);
}

std::string utf16_to_gbk(std::u16string_view utf16) {
  return convert<std::string>(Direction::utf16_to_gbk, u16_bytes(utf16), "?", skip_utf16);
}

bool is_valid_gbk(std::string_view gbk) {
  Converter& conv = converter(Direction::gbk_to_utf8);
  if (!conv.ok()) return false;
  iconv_t cd = conv.get();
  std::vector<char> buf(gbk.size() * 4 + 8);
  char* src = const_cast<char*>(gbk.data());
  size_t src_left = gbk.size();
  char* dst = buf.data();
  size_t dst_left = buf.size();
  size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
  return rc != static_cast<size_t>(-1) && src_left == 0;
}

}  // namespace platform::text
