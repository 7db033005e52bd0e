/*
 * Parses "key = value" text into a ServiceConfig through a table of setters keyed by name. Each
 * setter checks one value and writes one field. The parse works on a copy and copies it back only
 * when every line passes and the required fields are present. The loader reads the whole file and
 * hands the text to the same parse.
 */
#include "service/core/service_config.h"

#include <charconv>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <sstream>

namespace service {
namespace {

// Strips spaces, tabs and carriage returns from both ends, so a line ending in CRLF still parses.
// Text that is all blank gives an empty view.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// A whole number in [low, high], digits only.
template <typename Number>
bool read_number(std::string_view text, Number low, Number high, Number& out) {
  Number value{};
  // from_chars takes no leading '+' or whitespace, and for unsigned types no '-', so "-1" for a
  // port fails.
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check turns away trailing text such as "12x". The range check turns away "70000" for a
  // port. On any failure `out` keeps its old value.
  if (failure != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
  out = value;
  return true;
}

// "attempts/seconds"
bool read_limit(std::string_view text, RateLimit& limit) {
  // The first slash splits the text. For example, "10 / 60" gives 10 attempts in 60 seconds once
  // both parts are trimmed. A second slash lands in the seconds part, which then fails.
  const auto slash = text.find('/');
  if (slash == std::string_view::npos) return false;
  // The limit is read into a temporary, so a bad seconds part leaves the configured limit as it
  // was.
  RateLimit read;
  if (!read_number(trimmed(text.substr(0, slash)), 1, 1000000, read.attempts)) return false;
  // The window may be up to 30 days, which is 2592000 seconds.
  if (!read_number(trimmed(text.substr(slash + 1)), 1, 86400 * 30, read.window_s)) return false;
  limit = read;
  return true;
}

// "a, b, c": the entries, trimmed; empty entries are refused.
bool read_list(std::string_view text, std::vector<std::string>& out) {
  std::vector<std::string> read;
  // "a, b" gives {"a","b"} and "a,,b" fails on the empty entry. An empty value skips the loop and
  // clears the list.
  while (!text.empty()) {
    const auto comma = text.find(',');
    const std::string_view entry = trimmed(text.substr(0, comma));
    if (entry.empty()) return false;
    read.emplace_back(entry);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    // A trailing comma, as in "a,", leaves only blanks after it and is refused rather than ending
    // the list quietly.
    if (comma != std::string_view::npos && trimmed(text).empty()) return false;
  }
  out = std::move(read);
  return true;
}

using Setter = std::function<bool(std::string_view value, ServiceConfig& config)>;

// Each setter captures a pointer to a member, so one factory serves every string field. Any value,
// even an empty one, is accepted.
Setter text_setter(std::string ServiceConfig::*field) {
  return [field](std::string_view value, ServiceConfig& config) {
    config.*field = std::string(value);
    return true;
  };
}

// The database fields live in the nested DatabaseAddress, so they go through config.database.
Setter database_text_setter(std::string community::DatabaseAddress::*field) {
  return [field](std::string_view value, ServiceConfig& config) {
    config.database.*field = std::string(value);
    return true;
  };
}

template <typename Number>
Setter number_setter(Number ServiceConfig::*field, Number low, Number high) {
  // The bounds are captured by value, and the range check is the one in read_number.
  return [=](std::string_view value, ServiceConfig& config) { return read_number(value, low, high, config.*field); };
}

Setter limit_setter(RateLimit ServiceConfig::*field) {
  return [field](std::string_view value, ServiceConfig& config) { return read_limit(value, config.*field); };
}

// The table is built once, on the first call. std::less<> lets find look up a string_view key
// without building a string. number_setter<std::size_t> is named explicitly so the literal bounds
// convert to size_t instead of being deduced as int.
const std::map<std::string, Setter, std::less<>>& setters() {
  static const std::map<std::string, Setter, std::less<>> table = {
      {"listen_address", text_setter(&ServiceConfig::listen_address)},
      {"port", number_setter(&ServiceConfig::port, 0u, 65535u)},
      {"certificate", text_setter(&ServiceConfig::certificate_file)},
      {"private_key", text_setter(&ServiceConfig::private_key_file)},
      {"database_hosts", database_text_setter(&community::DatabaseAddress::host)},
      {"database_port", [](std::string_view value,
                           ServiceConfig& config) { return read_number(value, 0u, 65535u, config.database.port); }},
      {"database_user", database_text_setter(&community::DatabaseAddress::user)},
      {"database_password", database_text_setter(&community::DatabaseAddress::password)},
      {"database_name", database_text_setter(&community::DatabaseAddress::database)},
      {"token_lifetime_s", number_setter(&ServiceConfig::token_lifetime_s, 1, 365 * 86400)},
      {"pool_size", number_setter<std::size_t>(&ServiceConfig::pool_size, 1, 256)},
      {"pool_wait_ms", number_setter(&ServiceConfig::pool_wait_ms, 0, 600000)},
      {"body_limit", number_setter<std::size_t>(&ServiceConfig::body_limit, 256, 16 * 1024 * 1024)},
      {"read_timeout_s", number_setter(&ServiceConfig::read_timeout_s, 1, 3600)},
      {"write_timeout_s", number_setter(&ServiceConfig::write_timeout_s, 1, 3600)},
      {"trusted_proxies",
       [](std::string_view value, ServiceConfig& config) { return read_list(value, config.trusted_proxies); }},
      {"log_in_per_address", limit_setter(&ServiceConfig::log_in_per_address)},
      {"log_in_per_account", limit_setter(&ServiceConfig::log_in_per_account)},
      {"registration_per_address", limit_setter(&ServiceConfig::registration_per_address)},
      {"registration_per_account", limit_setter(&ServiceConfig::registration_per_account)},
  };
  return table;
}

}  // namespace

bool parse_service_config(std::string_view text, ServiceConfig& config, std::string& error) {
  // The parse starts from the passed config, so keys that are not given keep their earlier values,
  // and the passed config is untouched on any error.
  ServiceConfig read = config;
  std::istringstream lines{std::string(text)};
  std::string line;
  // Blank and comment lines are counted too, so the error names the line as it stands in the file.
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::string_view content = trimmed(line);
    // A '#' starts a comment only as the first non-blank character. A '#' after a value becomes
    // part of the value.
    if (content.empty() || content.front() == '#') continue;
    // Only the first '=' splits the line, so a value such as a password may itself contain '='.
    const auto equals = content.find('=');
    const std::string where = "line " + std::to_string(number) + ": ";
    if (equals == std::string_view::npos) {
      error = where + "expected key = value";
      return false;
    }
    const std::string_view key = trimmed(content.substr(0, equals));
    // Keys match exactly and are case-sensitive. When a key appears twice, the later line
    // overwrites the earlier one.
    const auto setter = setters().find(key);
    if (setter == setters().end()) {
      error = where + "unknown key " + std::string(key);
      return false;
    }
    if (!setter->second(trimmed(content.substr(equals + 1)), read)) {
      error = where + "bad value for " + std::string(key);
      return false;
    }
  }
  // The required fields are checked after every line has been read, so the keys may come in any
  // order. An empty file fails here unless the passed config already holds these fields.
  if (read.certificate_file.empty() || read.private_key_file.empty()) {
    error = "certificate and private_key are required";
    return false;
  }
  if (read.database.host.empty() || read.database.user.empty() || read.database.database.empty()) {
    error = "database_hosts, database_user and database_name are required";
    return false;
  }
  config = std::move(read);
  return true;
}

bool load_service_config(const std::string& path, ServiceConfig& config, std::string& error) {
  // Binary mode passes the bytes through unchanged. getline splits on '\n', and trimmed drops any
  // '\r'.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::ostringstream text;
  // rdbuf copies the whole file into the string in one step.
  text << in.rdbuf();
  return parse_service_config(text.str(), config, error);
}

}  // namespace service
