// HTTP GET over WinInet: the request is sent with the caller's header lines, the response's
// status and headers are read once, and read_block pulls the body with InternetReadFile.
#include "http_common.h"
#include "wininet_win32.h"
#include "platform/application.h"
#include "platform/net.h"
#include "platform/text.h"

#include <windows.h>

#include <wininet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::net {

using namespace detail;

namespace {

// The header block sent as it stands: each line added or replacing WinInet's own line. The
// Host line goes first, as browsers send it.
void add_headers(HINTERNET request, const HttpOptions& options, const std::string& host_line) {
  std::vector<std::string> lines = header_lines(options.header_block);
  lines.insert(lines.begin(), host_line);
  if (options.no_cache && !has_header(lines, "Pragma")) lines.emplace_back("Pragma: no-cache");
  if (options.no_cache && options.version == HttpVersion::http_1_1 && !has_header(lines, "Cache-Control")) {
    lines.emplace_back("Cache-Control: no-cache");
  }
  for (const std::string& line : lines) {
    HttpAddRequestHeadersA(request, line.c_str(), static_cast<DWORD>(line.size()),
                           HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE);
  }
}

void set_timeout(HINTERNET handle, DWORD option, unsigned ms) {
  DWORD value = ms == 0 ? 0xFFFFFFFF : ms;
  InternetSetOptionA(handle, option, &value, sizeof value);
}

// WinInet's own connect time-out does not end every hung connect, and it has no total time-out:
// the request is sent on a helper thread, and a send that runs late is abandoned.
struct SendProgress {
  std::atomic<bool> connected{false};
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  bool ok = false;
  DWORD error = 0;
};

void CALLBACK status_callback(HINTERNET, DWORD_PTR context, DWORD status, LPVOID, DWORD) {
  if (context != 0 && status == INTERNET_STATUS_CONNECTED_TO_SERVER) {
    reinterpret_cast<SendProgress*>(context)->connected = true;
  }
}

}  // namespace

struct HttpRequest::State {
  InternetHandle session, connection, request;
  std::shared_ptr<SendProgress> progress = std::make_shared<SendProgress>();
  int status = 0;
  std::vector<std::pair<std::string, std::string>> response_headers;
  std::uint64_t received = 0;
  bool ended = false;
  ULONGLONG deadline = 0;  // total time-out, 0: none

  std::string header(std::string_view name) const {
    std::string value;
    for (const auto& [key, text] : response_headers) {
      if (text::equal_ignoring_ascii_case(key, name)) value = text;
    }
    return value;
  }

  void read_response_headers() {
    DWORD code = 0, size = sizeof code;
    if (HttpQueryInfoA(request.h, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, nullptr)) {
      status = static_cast<int>(code);
    }
    size = 0;
    HttpQueryInfoA(request.h, HTTP_QUERY_RAW_HEADERS_CRLF, nullptr, &size, nullptr);
    std::string raw(size, '\0');
    if (size == 0 || !HttpQueryInfoA(request.h, HTTP_QUERY_RAW_HEADERS_CRLF, raw.data(), &size, nullptr)) return;
    raw.resize(size);
    const std::vector<std::string> lines = header_lines(raw);
    // An answer without a status line is taken for HTTP/0.9: WinInet makes up the line
    // "HTTP/1.0 200 OK" and no header at all. Real servers send headers, so that is no HTTP.
    if (lines.size() == 1 && lines[0] == "HTTP/1.0 200 OK") status = 0;
    for (const std::string& line : lines) {
      std::size_t colon = line.find(':');
      if (colon == std::string::npos) continue;  // the status line
      std::string_view view(line);
      response_headers.emplace_back(trimmed(view.substr(0, colon)), trimmed(view.substr(colon + 1)));
    }
  }

  // Sends the request; a connect that takes longer than connect_ms, or a send past the
  // deadline, is abandoned: the request handle is closed and the helper thread is left to
  // finish on its own (Wine's send does not return when its handle closes), holding its own
  // share of the progress record.
  HttpError send(unsigned connect_ms) {
    const auto start = std::chrono::steady_clock::now();
    std::shared_ptr<SendProgress> shared = progress;
    HINTERNET handle = request.h;
    std::thread([shared, handle] {
      BOOL ok = HttpSendRequestA(handle, nullptr, 0, nullptr, 0);
      DWORD error = ok ? 0 : GetLastError();
      std::lock_guard lock(shared->mutex);
      shared->done = true;
      shared->ok = ok;
      shared->error = error;
      shared->changed.notify_all();
    }).detach();
    std::unique_lock lock(progress->mutex);
    while (!progress->done) {
      progress->changed.wait_for(lock, std::chrono::milliseconds(10));
      const auto elapsed = std::chrono::steady_clock::now() - start;
      const bool late = (connect_ms > 0 && !progress->connected && elapsed > std::chrono::milliseconds(connect_ms)) ||
                        (deadline != 0 && GetTickCount64() > deadline);
      if (late && !progress->done) {
        InternetCloseHandle(request.h);
        request.h = nullptr;
        return HttpError::timed_out;
      }
    }
    return progress->ok ? HttpError::none : wininet_error_of(progress->error);
  }
};

HttpRequest::HttpRequest() = default;
HttpRequest::~HttpRequest() = default;
HttpRequest::HttpRequest(HttpRequest&&) noexcept = default;
HttpRequest& HttpRequest::operator=(HttpRequest&&) noexcept = default;

HttpError HttpRequest::open(std::string_view url, const HttpOptions& options) {
  application::expect_off_ui_thread("HttpRequest::open");
  close();
  const std::string address = encoded_url(url);
  char host[256] = {}, path[4096] = {}, scheme[16] = {};
  URL_COMPONENTSA parts{};
  parts.dwStructSize = sizeof parts;
  parts.lpszScheme = scheme;
  parts.dwSchemeLength = sizeof scheme;
  parts.lpszHostName = host;
  parts.dwHostNameLength = sizeof host;
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = sizeof path;
  if (!InternetCrackUrlA(address.c_str(), static_cast<DWORD>(address.size()), 0, &parts) || host[0] == '\0' ||
      (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)) {
    return HttpError::bad_url;
  }
  // The object name is everything after the host and port: path and query as given.
  std::size_t after_scheme = address.find("//");
  std::size_t object_at = address.find('/', after_scheme == std::string::npos ? 0 : after_scheme + 2);
  std::string object = object_at == std::string::npos ? "/" : address.substr(object_at);
  if (std::size_t fragment = object.find('#'); fragment != std::string::npos) object.resize(fragment);

  auto state = std::make_unique<State>();
  if (options.total_timeout_ms > 0) state->deadline = GetTickCount64() + options.total_timeout_ms;
  const char* agent = options.user_agent.empty() ? nullptr : options.user_agent.c_str();
  state->session.h = InternetOpenA(agent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  if (state->session.h == nullptr) return HttpError::failed;
  unsigned connect_ms = options.connect_timeout_ms;
  if (options.total_timeout_ms > 0)
    connect_ms = connect_ms == 0 ? options.total_timeout_ms : std::min(connect_ms, options.total_timeout_ms);
  set_timeout(state->session.h, INTERNET_OPTION_CONNECT_TIMEOUT, connect_ms);
  set_timeout(state->session.h, INTERNET_OPTION_RECEIVE_TIMEOUT, options.idle_timeout_ms);
  set_timeout(state->session.h, INTERNET_OPTION_SEND_TIMEOUT, options.idle_timeout_ms);
  HTTP_VERSION_INFO version{1, options.version == HttpVersion::http_1_0 ? 0u : 1u};
  InternetSetOptionA(state->session.h, INTERNET_OPTION_HTTP_VERSION, &version, sizeof version);

  InternetSetStatusCallbackA(state->session.h, status_callback);
  state->connection.h =
      InternetConnectA(state->session.h, host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  if (state->connection.h == nullptr) return wininet_error_of(GetLastError());
  DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI;
  if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
  if (options.max_redirects <= 0) flags |= INTERNET_FLAG_NO_AUTO_REDIRECT;
  const char* version_text = options.version == HttpVersion::http_1_0 ? "HTTP/1.0" : "HTTP/1.1";
  state->request.h = HttpOpenRequestA(state->connection.h, "GET", object.c_str(), version_text, nullptr, nullptr, flags,
                                      reinterpret_cast<DWORD_PTR>(state->progress.get()));
  if (state->request.h == nullptr) return wininet_error_of(GetLastError());
  const bool default_port = parts.nPort == (parts.nScheme == INTERNET_SCHEME_HTTPS ? 443 : 80);
  add_headers(state->request.h, options,
              std::string("Host: ") + host + (default_port ? "" : ":" + std::to_string(parts.nPort)));
  if (HttpError sent = state->send(connect_ms); sent != HttpError::none) return sent;
  state->read_response_headers();
  if (state->status == 0) return HttpError::bad_response;
  state_ = std::move(state);
  return HttpError::none;
}

bool HttpRequest::is_open() const { return state_ != nullptr; }

int HttpRequest::status() const { return state_ ? state_->status : 0; }

std::uint64_t HttpRequest::content_length() const {
  return state_ ? parse_content_length(state_->header("Content-Length")) : 0;
}

std::string HttpRequest::header(std::string_view name) const { return state_ ? state_->header(name) : std::string(); }

HttpError HttpRequest::read_block(std::string& block, std::size_t size) {
  application::expect_off_ui_thread("HttpRequest::read_block");
  block.clear();
  if (!state_) return HttpError::closed;
  if (size == 0) return HttpError::failed;
  State& state = *state_;
  block.resize(size);
  std::size_t filled = 0;
  while (filled < size && !state.ended) {
    if (state.deadline != 0 && GetTickCount64() > state.deadline) {
      block.resize(filled);
      return HttpError::timed_out;
    }
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - filled, 1u << 20));
    if (!InternetReadFile(state.request.h, block.data() + filled, want, &got)) {
      block.resize(filled);
      DWORD code = GetLastError();
      return code == ERROR_INTERNET_TIMEOUT ? HttpError::timed_out : HttpError::connection_lost;
    }
    if (got == 0) state.ended = true;
    filled += got;
    state.received += got;
  }
  block.resize(filled);
  // WinInet reports a cut-off body as its end; the announced length tells them apart.
  const std::uint64_t announced = content_length();
  if (filled == 0 && state.ended && announced > 0 && state.received < announced) return HttpError::connection_lost;
  return HttpError::none;
}

void HttpRequest::close() { state_.reset(); }

}  // namespace platform::net
