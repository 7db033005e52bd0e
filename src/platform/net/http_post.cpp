// HTTP POST over libcurl's easy interface: one blocking call, the server's certificate checked
// against the system's authorities or the caller's PEM text, redirects never followed (a call's
// body goes to the address it was meant for and nowhere else).
#include "curl_library.h"
#include "http_common.h"
#include "platform/net.h"

#include <curl/curl.h>

#include <memory>
#include <vector>

namespace platform::net {

using namespace detail;

namespace {

// The address's scheme, "" when it is not a well-formed address.
std::string scheme_of(const std::string& url) {
  // The unique_ptr frees the parsed handle on every return below.
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
  if (!parsed) return {};
  char* scheme = nullptr;
  // A string curl cannot parse fails curl_url_set; the scheme is copied into a std::string before
  // curl's buffer is freed.
  if (curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
      curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) {
    return {};
  }
  std::string result = scheme;
  curl_free(scheme);
  return result;
}

// Maps libcurl results the same way error_of does for GET, and in addition sends the certificate
// and TLS codes to tls_failed.
HttpError post_error_of(CURLcode code) {
  switch (code) {
    case CURLE_OK: return HttpError::none;
    case CURLE_URL_MALFORMAT: return HttpError::bad_url;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpError::host_not_found;
    case CURLE_COULDNT_CONNECT: return HttpError::refused;
    case CURLE_OPERATION_TIMEDOUT: return HttpError::timed_out;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR: return HttpError::tls_failed;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING: return HttpError::connection_lost;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY: return HttpError::bad_response;
    default: return HttpError::failed;
  }
}

// Collects the answer's body through write, with max_body as the cap; too_long records that the
// cap, not the network, stopped the transfer.
struct Answer {
  std::string body{};
  std::size_t max_body = 0;
  bool too_long = false;

  static std::size_t write(char* data, std::size_t size, std::size_t count, void* self) {
    auto* answer = static_cast<Answer*>(self);
    const std::size_t bytes = size * count;
    // Example: max_body 1000, 900 bytes held and a 200-byte chunk gives 1100 > 1000, so nothing of
    // the chunk is kept. Returning 0 instead of bytes makes curl_easy_perform fail with a write
    // error.
    if (answer->body.size() + bytes > answer->max_body) {
      answer->too_long = true;
      return 0;  // ends the transfer
    }
    answer->body.append(data, bytes);
    return bytes;
  }
};

}  // namespace

HttpPostResult http_post(std::string_view url, std::string_view body, const HttpPostOptions& options) {
  HttpPostResult result;
  // Must run before any libcurl call, including curl_url inside scheme_of.
  init_curl_once();
  // The scheme is checked on the encoded address, the same string that is then sent.
  const std::string address = encoded_url(url);
  const std::string scheme = scheme_of(address);
  if (scheme != "http" && scheme != "https") {
    result.error = HttpError::bad_url;
    return result;
  }
  if (options.require_https && scheme != "https") {
    result.error = HttpError::not_secure;
    return result;
  }
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
  if (!easy) {
    result.error = HttpError::failed;
    return result;
  }
  curl_slist* raw_headers = nullptr;
  // The caller's lines go first, then Content-Type, so options.content_type is sent alongside
  // whatever the block holds.
  for (const std::string& line : header_lines(options.header_block))
    raw_headers = curl_slist_append(raw_headers, line.c_str());
  const std::string content_type = "Content-Type: " + options.content_type;
  raw_headers = curl_slist_append(raw_headers, content_type.c_str());
  raw_headers = curl_slist_append(raw_headers, "Expect:");  // no 100-continue round trip
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(raw_headers, &curl_slist_free_all);

  Answer answer;
  answer.max_body = options.max_body;
  CURL* h = easy.get();
  curl_easy_setopt(h, CURLOPT_URL, address.c_str());
  curl_easy_setopt(h, CURLOPT_POST, 1L);
  // POSTFIELDS points into the caller's body without a copy; this works because curl_easy_perform
  // runs to its end within this call. The explicit size lets a body holding NUL bytes go out
  // whole.
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  // Limits the protocols to the schemes checked above, so require_https is enforced by curl as
  // well.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, options.require_https ? "https" : "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  // Loopback addresses bypass any proxy curl would otherwise use.
  curl_easy_setopt(h, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  // Keeps curl from using signals for its time-outs, which matters when requests run on several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.ca_pem.empty()) {
    // Only the given authorities: the system's store is not consulted.
    curl_blob ca{const_cast<char*>(options.ca_pem.data()), options.ca_pem.size(), CURL_BLOB_COPY};
    curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &ca);
    curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
  }
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connect_timeout_ms));
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(options.total_timeout_ms));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Answer::write);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer);

  const CURLcode code = curl_easy_perform(h);
  long request_size = 0;
  // The number of request bytes curl sent lets a failure that came after the request went out
  // still report request_sent.
  curl_easy_getinfo(h, CURLINFO_REQUEST_SIZE, &request_size);
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  result.request_sent = request_size > 0 || code == CURLE_OK;
  // too_long is tested first because the cut-off transfer otherwise surfaces as curl's write
  // error, which maps to failed only through the default case.
  result.error = answer.too_long ? HttpError::failed : post_error_of(code);
  // Status and body are filled only on success; on any error they stay as the result was built.
  if (result.error == HttpError::none) {
    result.status = static_cast<int>(status);
    result.body = std::move(answer.body);
  }
  return result;
}

}  // namespace platform::net
