// HTTP POST over WinInet: the request and its body go out in one HttpSendRequest on a helper
// thread (WinInet's own connect time-out does not end every hung connect, and it has no total
// time-out), then the answer is read whole. The server's certificate is checked by the
// system's store; WinInet offers no way to trust an authority of the caller's own before the
// request's headers are sent, so a given PEM authority must be installed among the machine's
// trusted roots.
#include "http_common.h"
#include "wininet_win32.h"
#include "platform/net.h"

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

// Certificate and channel failures are the POST's own answer; the rest reads as for every request.
HttpError post_error_of(DWORD code) {
  switch (code) {
    case ERROR_INTERNET_INVALID_CA:
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
    case ERROR_INTERNET_SEC_CERT_ERRORS:
    case ERROR_INTERNET_SEC_CERT_REVOKED:
    case ERROR_INTERNET_SEC_INVALID_CERT:
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR: return HttpError::tls_failed;
    default: return wininet_error_of(code);
  }
}

// Shared with the helper thread, which may outlive an abandoned request.
struct PostProgress {
  std::atomic<bool> sending{false};  // WinInet started to send the request
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  bool ok = false;
  DWORD error = 0;
  std::string body;  // the helper's own copy
};

void CALLBACK post_status_callback(HINTERNET, DWORD_PTR context, DWORD status, LPVOID, DWORD) {
  if (context != 0 && status == INTERNET_STATUS_SENDING_REQUEST) {
    reinterpret_cast<PostProgress*>(context)->sending = true;
  }
}

void set_post_timeout(HINTERNET handle, DWORD option, unsigned ms) {
  DWORD value = ms == 0 ? 0xFFFFFFFF : ms;
  InternetSetOptionA(handle, option, &value, sizeof value);
}

}  // namespace

HttpPostResult http_post(std::string_view url, std::string_view body, const HttpPostOptions& options) {
  HttpPostResult result;
  const std::string address = encoded_url(url);
  char host[256] = {}, scheme[16] = {};
  URL_COMPONENTSA parts{};
  parts.dwStructSize = sizeof parts;
  parts.lpszScheme = scheme;
  parts.dwSchemeLength = sizeof scheme;
  parts.lpszHostName = host;
  parts.dwHostNameLength = sizeof host;
  if (!InternetCrackUrlA(address.c_str(), static_cast<DWORD>(address.size()), 0, &parts) || host[0] == '\0' ||
      (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)) {
    result.error = HttpError::bad_url;
    return result;
  }
  if (options.require_https && parts.nScheme != INTERNET_SCHEME_HTTPS) {
    result.error = HttpError::not_secure;
    return result;
  }
  std::size_t after_scheme = address.find("//");
  std::size_t object_at = address.find('/', after_scheme == std::string::npos ? 0 : after_scheme + 2);
  std::string object = object_at == std::string::npos ? "/" : address.substr(object_at);
  if (std::size_t fragment = object.find('#'); fragment != std::string::npos) object.resize(fragment);

  // The handles outlive an abandoned send: the helper thread holds them until it returns.
  auto session = std::make_shared<InternetHandle>();
  auto connection = std::make_shared<InternetHandle>();
  auto request = std::make_shared<InternetHandle>();
  auto progress = std::make_shared<PostProgress>();
  progress->body.assign(body);
  session->h = InternetOpenA(nullptr, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  if (session->h == nullptr) {
    result.error = HttpError::failed;
    return result;
  }
  unsigned connect_ms = options.connect_timeout_ms;
  if (options.total_timeout_ms > 0)
    connect_ms = connect_ms == 0 ? options.total_timeout_ms : std::min(connect_ms, options.total_timeout_ms);
  set_post_timeout(session->h, INTERNET_OPTION_CONNECT_TIMEOUT, connect_ms);
  set_post_timeout(session->h, INTERNET_OPTION_RECEIVE_TIMEOUT, options.total_timeout_ms);
  set_post_timeout(session->h, INTERNET_OPTION_SEND_TIMEOUT, options.total_timeout_ms);
  InternetSetStatusCallbackA(session->h, post_status_callback);
  connection->h = InternetConnectA(session->h, host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  if (connection->h == nullptr) {
    result.error = post_error_of(GetLastError());
    return result;
  }
  DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTO_REDIRECT;
  if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
  request->h = HttpOpenRequestA(connection->h, "POST", object.c_str(), "HTTP/1.1", nullptr, nullptr, flags,
                                reinterpret_cast<DWORD_PTR>(progress.get()));
  if (request->h == nullptr) {
    result.error = post_error_of(GetLastError());
    return result;
  }
  std::vector<std::string> lines = header_lines(options.header_block);
  lines.push_back("Content-Type: " + options.content_type);
  for (const std::string& line : lines) {
    HttpAddRequestHeadersA(request->h, line.c_str(), static_cast<DWORD>(line.size()),
                           HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE);
  }

  const auto start = std::chrono::steady_clock::now();
  std::thread([session, connection, request, progress] {
    BOOL ok =
        HttpSendRequestA(request->h, nullptr, 0, progress->body.data(), static_cast<DWORD>(progress->body.size()));
    DWORD error = ok ? 0 : GetLastError();
    std::lock_guard lock(progress->mutex);
    progress->done = true;
    progress->ok = ok;
    progress->error = error;
    progress->changed.notify_all();
  }).detach();
  {
    std::unique_lock lock(progress->mutex);
    while (!progress->done) {
      progress->changed.wait_for(lock, std::chrono::milliseconds(10));
      const auto elapsed = std::chrono::steady_clock::now() - start;
      const bool late = (connect_ms > 0 && !progress->sending && elapsed > std::chrono::milliseconds(connect_ms)) ||
                        (options.total_timeout_ms > 0 && elapsed > std::chrono::milliseconds(options.total_timeout_ms));
      if (late && !progress->done) {
        result.request_sent = progress->sending;
        result.error = HttpError::timed_out;
        return result;  // the helper thread finishes on its own
      }
    }
  }
  result.request_sent = progress->sending;
  if (!progress->ok) {
    result.error = post_error_of(progress->error);
    if (result.error == HttpError::tls_failed) result.request_sent = false;
    return result;
  }
  result.request_sent = true;
  DWORD code = 0, size = sizeof code;
  if (HttpQueryInfoA(request->h, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, nullptr)) {
    result.status = static_cast<int>(code);
  }
  if (result.status == 0) {
    result.error = HttpError::bad_response;
    return result;
  }
  std::string answer;
  char block[16384];
  for (;;) {
    DWORD got = 0;
    if (!InternetReadFile(request->h, block, sizeof block, &got)) {
      result.error = GetLastError() == ERROR_INTERNET_TIMEOUT ? HttpError::timed_out : HttpError::connection_lost;
      result.status = 0;
      return result;
    }
    if (got == 0) break;
    if (answer.size() + got > options.max_body) {
      result.error = HttpError::failed;
      result.status = 0;
      return result;
    }
    answer.append(block, got);
  }
  result.error = HttpError::none;
  result.body = std::move(answer);
  return result;
}

}  // namespace platform::net
