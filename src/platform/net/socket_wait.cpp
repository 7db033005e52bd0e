// Waiting for a socket on POSIX systems.
#include "platform/net.h"

#include <poll.h>

#include <cerrno>

namespace platform::net {

// Answers poll's count: 1 once the socket has an event (readiness, error or hang-up), 0 after
// timeout_ms with errno set to ETIMEDOUT, -1 on failure.
int wait_for_socket(std::uintptr_t socket, bool for_reading, int timeout_ms) {
  pollfd watched{};
  watched.fd = static_cast<int>(socket);
  watched.events = for_reading ? POLLIN : POLLOUT;
  int ready = 0;
  do {
    // An interrupting signal restarts the wait with the whole timeout again.
    ready = ::poll(&watched, 1, timeout_ms);
  } while (ready < 0 && errno == EINTR);
  if (ready == 0) errno = ETIMEDOUT;
  return ready;
}

}  // namespace platform::net
