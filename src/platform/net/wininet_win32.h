// What the WinInet requests (GET and POST) share: the owned handle and the reading of an error.
#pragma once

#include "platform/net.h"

#include <windows.h>
// windows.h first: wininet.h uses its types.
#include <wininet.h>

namespace platform::net::detail {

// The request's error for a WinInet error code.
inline HttpError wininet_error_of(DWORD code) {
  switch (code) {
    case ERROR_INTERNET_INVALID_URL:
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME: return HttpError::bad_url;
    case ERROR_INTERNET_NAME_NOT_RESOLVED: return HttpError::host_not_found;
    case ERROR_INTERNET_CANNOT_CONNECT: return HttpError::refused;
    case ERROR_INTERNET_TIMEOUT: return HttpError::timed_out;
    case ERROR_INTERNET_CONNECTION_ABORTED:
    case ERROR_INTERNET_CONNECTION_RESET: return HttpError::connection_lost;
    case ERROR_HTTP_INVALID_SERVER_RESPONSE: return HttpError::bad_response;
    default: return HttpError::failed;
  }
}

// A WinInet handle closed with its owner.
struct InternetHandle {
  HINTERNET h = nullptr;
  InternetHandle() = default;
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  ~InternetHandle() {
    if (h != nullptr) InternetCloseHandle(h);
  }
};

}  // namespace platform::net::detail
