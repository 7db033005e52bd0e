// The parts of HTTP GET that do not depend on the library under it: the caller's header block,
// address encoding, error descriptions and the one-call GET.
#include "http_common.h"
#include "platform/text.h"

namespace platform::net {

namespace detail {

// Leading cuts stop at spaces and tabs only, while trailing cuts also take CR and LF, so a line
// break at the front is kept: "\tAccept \r\n" gives "Accept".
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

// Splits at each LF, drops one CR at the end of a line and skips lines left empty, so "A:
// 1\r\n\r\nB: 2" gives "A: 1" and "B: 2"; a line of blanks alone is kept.
std::vector<std::string> header_lines(std::string_view block) {
  std::vector<std::string> lines;
  while (!block.empty()) {
    std::size_t end = block.find('\n');
    std::string_view line = block.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    block.remove_prefix(end + 1);
  }
  return lines;
}

bool has_header(const std::vector<std::string>& lines, std::string_view name) {
  for (const std::string& line : lines) {
    std::size_t colon = line.find_first_of(":;");
    if (colon != std::string::npos &&
        text::equal_ignoring_ascii_case(trimmed(std::string_view(line).substr(0, colon)), name)) {
      return true;
    }
  }
  return false;
}

// Only control bytes, space and bytes from 0x7F up are escaped, in upper-case hex: a space becomes
// "%20" and byte 0xC3 becomes "%C3". '%' and reserved characters pass unchanged, so an address
// that is already encoded is not encoded twice.
std::string encoded_url(std::string_view url) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) {
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

std::uint64_t parse_content_length(std::string_view value) {
  std::uint64_t length = 0;
  for (char c : value) {
    // Stops before length * 10 + 9 could pass UINT64_MAX. An empty value, and any sign, blank or
    // other non-digit, also gives 0.
    if (c < '0' || c > '9' || length > (UINT64_MAX - 9) / 10) return 0;
    length = length * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return length;
}

}  // namespace detail

const char* describe(HttpError error) {
  switch (error) {
    case HttpError::none: return "no error";
    case HttpError::bad_url: return "bad address";
    case HttpError::host_not_found: return "host not found";
    case HttpError::refused: return "connection refused";
    case HttpError::timed_out: return "timed out";
    case HttpError::connection_lost: return "connection lost before the end of the response";
    case HttpError::bad_response: return "not an HTTP response";
    case HttpError::closed: return "request not open";
    case HttpError::not_secure: return "plain http where https is required";
    case HttpError::tls_failed: return "TLS handshake failed or server certificate not trusted";
    case HttpError::failed: return "request failed";
  }
  return "request failed";
}

// Reads 64 KiB blocks until read_block returns no error and an empty block, which marks the end of
// the body. On a read error or a body over max_body, the status is kept and the body holds what
// was gathered before the stop.
HttpResult http_get(std::string_view url, const HttpOptions& options, std::size_t max_body) {
  HttpResult result;
  HttpRequest request;
  result.error = request.open(url, options);
  if (result.error != HttpError::none) return result;
  result.status = request.status();
  std::string block;
  while ((result.error = request.read_block(block, 65536)) == HttpError::none && !block.empty()) {
    if (result.body.size() + block.size() > max_body) {
      result.error = HttpError::failed;
      break;
    }
    result.body += block;
  }
  return result;
}

}  // namespace platform::net
