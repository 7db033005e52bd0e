// HTTP GET over libcurl's multi interface, so that the body can be pulled block by block:
// every received byte is buffered, and read_block drives the transfer until it can hand out
// a whole block or the body has ended.
#include "curl_library.h"
#include "http_common.h"
#include "platform/application.h"
#include "platform/net.h"
#include "platform/text.h"

#include <curl/curl.h>

#include <mutex>
#include <utility>
#include <vector>

namespace platform::net {

using namespace detail;

// std::call_once makes the first of several concurrent GETs or POSTs do the global set-up, and the
// others wait until it is done.
void detail::init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {

// Only well-formed http and https addresses are requested.
bool is_http_url(const std::string& url) {
  // curl_free and curl_url_cleanup are called on every path after curl_url succeeds; the && chain
  // keeps scheme from being read when either call fails.
  CURLU* parsed = curl_url();
  if (parsed == nullptr) return false;
  char* scheme = nullptr;
  bool ok = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            (std::string_view(scheme) == "http" || std::string_view(scheme) == "https");
  curl_free(scheme);
  curl_url_cleanup(parsed);
  return ok;
}

// Unlike post_error_of, no TLS codes are listed, so a certificate or handshake failure on GET ends
// up as failed.
HttpError error_of(CURLcode code) {
  switch (code) {
    case CURLE_OK: return HttpError::none;
    case CURLE_URL_MALFORMAT: return HttpError::bad_url;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpError::host_not_found;
    case CURLE_COULDNT_CONNECT: return HttpError::refused;
    case CURLE_OPERATION_TIMEDOUT: return HttpError::timed_out;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING: return HttpError::connection_lost;
    case CURLE_UNSUPPORTED_PROTOCOL:  // the address was checked: an answer that is not HTTP
    case CURLE_WEIRD_SERVER_REPLY: return HttpError::bad_response;
    default: return HttpError::failed;
  }
}

// Only these codes are treated as redirects curl follows; a 300 or 304 is a final answer.
bool is_followed_redirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

// The state of one open request, kept behind a unique_ptr: it owns the multi and easy handles and
// the header list, and its address is handed to curl as callback data.
struct HttpRequest::State {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  bool follow_redirects = false;

  // The response being received; a redirect or an interim (1xx) response starts it anew.
  int status = 0;
  // In the order received; duplicates are kept, and header() returns the last one.
  std::vector<std::pair<std::string, std::string>> response_headers;
  bool headers_done = false;

  std::string body;  // received, not yet handed out: body[body_start..]
  std::size_t body_start = 0;
  bool transfer_done = false;
  CURLcode result = CURLE_OK;

  // The easy handle leaves the multi handle before either is cleaned up, and the header list it
  // points to is freed last.
  ~State() {
    if (multi != nullptr && easy != nullptr) curl_multi_remove_handle(multi, easy);
    if (easy != nullptr) curl_easy_cleanup(easy);
    if (multi != nullptr) curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
  }

  std::size_t available() const { return body.size() - body_start; }

  // Returns the value of the last matching header, or "" when there is none.
  std::string header(std::string_view name) const {
    std::string value;
    for (const auto& [key, text] : response_headers) {
      if (text::equal_ignoring_ascii_case(key, name)) value = text;
    }
    return value;
  }

  // Called for every header line of every response in the chain, including each status line.
  // Example: "HTTP/1.1 302 Found" sets status 302 and clears the headers; at the blank line,
  // headers_done stays false if redirects are followed and a Location was given, so the next
  // response's lines start again.
  void on_header_line(std::string_view line) {
    if (line.starts_with("HTTP/")) {
      std::size_t space = line.find(' ');
      // atoi on the three characters after the first space, so "HTTP/2 200" gives 200; a missing
      // or non-numeric code gives 0, which open reports as bad_response.
      status = (space == std::string_view::npos) ? 0 : std::atoi(std::string(line.substr(space + 1, 3)).c_str());
      response_headers.clear();
      return;
    }
    if (trimmed(line).empty()) {
      const bool interim = status >= 100 && status < 200;
      // A redirect without a Location header is the final answer, since there is nowhere to follow
      // it to.
      const bool redirect = follow_redirects && is_followed_redirect(status) && !header("Location").empty();
      if (!interim && !redirect) headers_done = true;
      return;
    }
    std::size_t colon = line.find(':');
    // Lines with no colon carry no header and are skipped.
    if (colon == std::string_view::npos) return;
    response_headers.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
  }

  static std::size_t header_callback(char* data, std::size_t size, std::size_t count, void* self) {
    static_cast<State*>(self)->on_header_line(std::string_view(data, size * count));
    return size * count;
  }

  static std::size_t write_callback(char* data, std::size_t size, std::size_t count, void* self) {
    auto* state = static_cast<State*>(self);
    // Body bytes arriving also end the wait in open, even when no blank header line was seen.
    state->headers_done = true;
    state->body.append(data, size * count);
    return size * count;
  }

  // Runs the transfer a step, waiting up to 250 ms for the socket.
  void pump() {
    int running = 0;
    // Drains every queued message; a CURLMSG_DONE gives the transfer's final CURLcode, which
    // read_block and open turn into an HttpError.
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg == CURLMSG_DONE) {
        transfer_done = true;
        result = message->data.result;
      }
    }
    // Polls only while work is pending, so one pump blocks at most about 250 ms.
    if (!transfer_done && running > 0) curl_multi_poll(multi, nullptr, 0, 250, nullptr);
    // No running transfer without a DONE message is also taken as the end, so the loops in open
    // and read_block cannot spin forever.
    if (!transfer_done && running == 0) transfer_done = true;
  }

  // Drops bytes already handed out once they make up most of the buffer.
  void compact() {
    // Example: 100 bytes buffered with body_start 60 erases the first 60, leaving 40 at offset 0.
    // Waiting until half is consumed keeps the cost of the erase spread over the reads.
    if (body_start > 0 && body_start * 2 >= body.size()) {
      body.erase(0, body_start);
      body_start = 0;
    }
  }

  void configure(const std::string& url, const HttpOptions& options) {
    const std::vector<std::string> lines = header_lines(options.header_block);
    for (const std::string& line : lines) headers = curl_slist_append(headers, line.c_str());
    if (options.no_cache && !has_header(lines, "Pragma")) {
      headers = curl_slist_append(headers, "Pragma: no-cache");
    }
    if (options.no_cache && options.version == HttpVersion::http_1_1 && !has_header(lines, "Cache-Control")) {
      headers = curl_slist_append(headers, "Cache-Control: no-cache");
    }
    // Shared with on_header_line, which needs it to tell a followed redirect from a final answer.
    follow_redirects = options.max_redirects > 0;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION,
                     options.version == HttpVersion::http_1_0 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    if (!options.user_agent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, options.user_agent.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects may not move to any scheme other than http or https.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, follow_redirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(options.max_redirects));
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connect_timeout_ms));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.total_timeout_ms));
    if (options.idle_timeout_ms > 0) {
      // Idle time-out as a speed floor: under 1 byte per second for the rounded-up number of
      // seconds aborts. Example: 1500 ms gives (1500 + 999) / 1000 = 2 s.
      curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
      curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>((options.idle_timeout_ms + 999) / 1000));
    }
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &State::header_callback);
    // this is given to curl, which is sound because State lives behind a unique_ptr, so moving an
    // HttpRequest does not move it.
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &State::write_callback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  }
};

HttpRequest::HttpRequest() = default;
HttpRequest::~HttpRequest() = default;
HttpRequest::HttpRequest(HttpRequest&&) noexcept = default;
HttpRequest& HttpRequest::operator=(HttpRequest&&) noexcept = default;

HttpError HttpRequest::open(std::string_view url, const HttpOptions& options) {
  application::expect_off_ui_thread("HttpRequest::open");
  // The previous request is closed first, so a failed open leaves the object closed.
  close();
  init_curl_once();
  auto state = std::make_unique<State>();
  state->multi = curl_multi_init();
  state->easy = curl_easy_init();
  // Every early return destroys state, whose destructor frees whichever handles were made.
  if (state->multi == nullptr || state->easy == nullptr) return HttpError::failed;
  const std::string address = encoded_url(url);
  if (!is_http_url(address)) return HttpError::bad_url;
  state->configure(address, options);
  if (curl_multi_add_handle(state->multi, state->easy) != CURLM_OK) return HttpError::failed;
  while (!state->headers_done && !state->transfer_done) state->pump();
  // A response whose headers are in is open; a later break shows in read_block.
  if (!state->headers_done && state->result != CURLE_OK) return error_of(state->result);
  // A response whose status line was missing or unreadable is not opened.
  if (state->status == 0) return HttpError::bad_response;
  state_ = std::move(state);
  return HttpError::none;
}

bool HttpRequest::is_open() const { return state_ != nullptr; }

int HttpRequest::status() const { return state_ ? state_->status : 0; }

// 0 when there is no Content-Length header or its value is not a plain number.
std::uint64_t HttpRequest::content_length() const {
  if (!state_) return 0;
  return parse_content_length(state_->header("Content-Length"));
}

std::string HttpRequest::header(std::string_view name) const { return state_ ? state_->header(name) : std::string(); }

// Hands out exactly size bytes unless the transfer has ended; a shorter block means the end is
// near, and an empty block with no error means the body is over.
HttpError HttpRequest::read_block(std::string& block, std::size_t size) {
  application::expect_off_ui_thread("HttpRequest::read_block");
  block.clear();
  if (!state_) return HttpError::closed;
  if (size == 0) return HttpError::failed;
  State& state = *state_;
  while (state.available() < size && !state.transfer_done) state.pump();
  const std::size_t take = std::min(size, state.available());
  // Bytes already buffered are handed out before an error is reported. Example: 10 bytes held when
  // the connection drops gives those 10 bytes, and the next call returns connection_lost.
  if (take == 0 && state.result != CURLE_OK) return error_of(state.result);
  block.assign(state.body, state.body_start, take);
  state.body_start += take;
  state.compact();
  return HttpError::none;
}

// After close, read_block returns closed and status, content_length and header return 0 or "".
void HttpRequest::close() { state_.reset(); }

}  // namespace platform::net
