// Profile (INI) files: "[Section]" lines followed by "key=value" lines, read and changed one
// key at a time. Writes keep every other line of the file as it was.
#include "backend.h"
#include "platform/services.h"
#include "platform/text.h"

namespace platform::services {

namespace {

// Each line's break is kept apart from its body, so a rewrite reproduces "\r\n", "\n" or no break
// exactly as the file had it.
struct Line {
  std::string_view body;  // without its line break
  std::string_view end;   // "\r\n", "\n" or "" for the last line
};

// For example, "a\r\nb" splits into {"a", "\r\n"} and {"b", ""}. Content ending in "\n" produces
// no empty last line, and empty content produces no lines.
std::vector<Line> split_lines(std::string_view content) {
  std::vector<Line> lines;
  while (!content.empty()) {
    std::size_t newline = content.find('\n');
    if (newline == std::string_view::npos) {
      lines.push_back({content, {}});
      break;
    }
    std::size_t body_end = (newline > 0 && content[newline - 1] == '\r') ? newline - 1 : newline;
    lines.push_back({content.substr(0, body_end), content.substr(body_end, newline + 1 - body_end)});
    content.remove_prefix(newline + 1);
  }
  return lines;
}

// Only spaces and tabs are trimmed.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The section name of a "[name]" line.
std::optional<std::string_view> section_name(std::string_view line) {
  // For example, "  [ Main ] x" gives "Main": text after the first ']' is ignored, and a line
  // without ']' is not a header.
  line = trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return trim(line.substr(1, close - 1));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyLine> key_line(std::string_view line) {
  std::size_t equals = line.find('=');
  // Any line with an '=' that is not a section header counts as a key line, including
  // "[a=b]"-style headers being excluded first.
  if (equals == std::string_view::npos || section_name(line)) return std::nullopt;
  return KeyLine{trim(line.substr(0, equals)), trim(line.substr(equals + 1))};
}

std::string_view unquoted(std::string_view value) {
  // Exactly one pair of matching outer quotes is removed: "abc" becomes abc, while 'x" and a lone
  // " stay as they are.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Where a section's lines are: [header, end) in the line list.
struct SectionSpan {
  std::size_t header = 0;
  std::size_t end = 0;
};

// The first header whose name matches, ignoring ASCII case, wins, so a later section of the same
// name is never read or changed. The span runs to the next header or to the end of the file.
std::optional<SectionSpan> find_section(const std::vector<Line>& lines, std::string_view name) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto found = section_name(lines[i].body);
    if (!found || !text::equal_ignoring_ascii_case(*found, name)) continue;
    std::size_t end = i + 1;
    while (end < lines.size() && !section_name(lines[end].body)) ++end;
    return SectionSpan{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> find_key(const std::vector<Line>& lines, SectionSpan span, std::string_view key) {
  // Lines before the first header belong to no section and cannot be found.
  for (std::size_t i = span.header + 1; i < span.end; ++i) {
    auto entry = key_line(lines[i].body);
    if (entry && text::equal_ignoring_ascii_case(entry->key, key)) return i;
  }
  return std::nullopt;
}

bool has_line_break(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

std::string_view line_break_of(std::string_view content) {
  std::size_t newline = content.find('\n');
  // The style of the file's first line break is used for new lines. For example, "a\nb\r\n" gives
  // "\n", and a file with no break at all gets "\r\n".
  if (newline != std::string_view::npos && (newline == 0 || content[newline - 1] != '\r')) return "\n";
  return "\r\n";
}

std::string joined(const std::vector<Line>& lines, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) {
    out.append(lines[i].body);
    out.append(lines[i].end);
  }
  return out;
}

// The file's new content with key=value set.
std::string with_value(std::string_view content, std::string_view section, std::string_view key,
                       std::string_view value) {
  const std::vector<Line> lines = split_lines(content);
  const std::string eol(line_break_of(content));
  const std::string entry = std::string(key) + "=" + std::string(value);
  auto span = find_section(lines, section);
  if (!span) {
    std::string out(content);
    // A missing section is appended at the end, after adding a break if the last line lacked one.
    if (!out.empty() && out.back() != '\n') out += eol;
    return out + "[" + std::string(section) + "]" + eol + entry + eol;
  }
  if (auto at = find_key(lines, *span, key)) {
    // The line is rebuilt from its existing key spelling, so "Name = x" becomes "Name=value": the
    // key's case and its line break stay, while indentation and spaces around '=' are not kept.
    std::string kept_key(key_line(lines[*at].body)->key);
    std::string end(lines[*at].end);
    return joined(lines, 0, *at) + kept_key + "=" + std::string(value) + end + joined(lines, *at + 1, lines.size());
  }
  // After the section's last non-blank line, so blank lines before the next section stay there.
  std::size_t insert_at = span->end;
  while (insert_at > span->header + 1 && trim(lines[insert_at - 1].body).empty()) --insert_at;
  // The insertion can fall after a final line that has no break, so a break is added before the
  // new entry.
  std::string before = joined(lines, 0, insert_at);
  if (!before.empty() && before.back() != '\n') before += eol;
  return before + entry + eol + joined(lines, insert_at, lines.size());
}

}  // namespace

std::string read_profile_string(std::string_view section, std::string_view key, std::string_view default_value,
                                std::string_view gbk_path, std::size_t buffer_size) {
  // found points into either default_value or content, and content outlives every use of it.
  std::string_view found = default_value;
  const std::optional<std::string> content = read_file(gbk_path);
  std::vector<Line> lines;
  if (content) lines = split_lines(*content);
  if (auto span = find_section(lines, section)) {
    if (auto at = find_key(lines, *span, key)) found = unquoted(key_line(lines[*at].body)->value);
  }
  // buffer_size works like a C buffer with room for a terminator. 0 gives "", and 4 turns "abcdef"
  // into "abc". The default is cut in the same way.
  if (buffer_size == 0) return {};
  return std::string(found.substr(0, buffer_size - 1));
}

bool write_profile_string(std::string_view section, std::string_view key, std::string_view value,
                          std::string_view gbk_path, FileAccess access) {
  // Blank names, line breaks and an '=' in the key are refused, since any of them would make the
  // written line read back as something else.
  if (trim(section).empty() || trim(key).empty() || has_line_break(section) || has_line_break(key) ||
      has_line_break(value) || key.find('=') != std::string_view::npos) {
    return false;
  }
  if (!file_exists(gbk_path)) {
    // A new file holds just the section header and the entry. Section and key are stored trimmed,
    // while the value is stored as given.
    return write_file(gbk_path, with_value({}, trim(section), trim(key), value), access);
  }
  const std::optional<std::string> content = read_file(gbk_path);
  // An existing file that cannot be read is not overwritten.
  if (!content) return false;
  return detail::replace_existing_file(gbk_path, with_value(*content, trim(section), trim(key), value), access);
}

}  // namespace platform::services
