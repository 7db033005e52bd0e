// Waiting for a socket with Winsock.
#include "platform/net.h"

#include <winsock2.h>

namespace platform::net {

int wait_for_socket(std::uintptr_t socket, bool for_reading, int timeout_ms) {
  WSAPOLLFD watched{};
  watched.fd = static_cast<SOCKET>(socket);
  watched.events = for_reading ? POLLRDNORM : POLLWRNORM;
  // Every negative timeout becomes -1, WSAPoll's wait without end.
  const int ready = ::WSAPoll(&watched, 1, timeout_ms < 0 ? -1 : timeout_ms);
  // A timeout leaves WSAETIMEDOUT as the last error, just as the POSIX version leaves ETIMEDOUT in
  // errno.
  if (ready == 0) ::WSASetLastError(WSAETIMEDOUT);
  // Answers -1 on error, 0 on timeout and 1 on an event, the same values as the POSIX version.
  return ready == SOCKET_ERROR ? -1 : ready;
}

}  // namespace platform::net
