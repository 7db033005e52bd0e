// The few socket calls the test servers use, on POSIX sockets or on Winsock.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace test_support::sockets {

#ifdef _WIN32
using ssize = int;
constexpr int kNoSignal = 0;
constexpr int kShutWrite = SD_SEND;
// Winsock needs starting once per process; socket handles fit an int in practice.
inline int new_socket(bool nonblocking) {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) return -1;
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s == INVALID_SOCKET) return -1;
  u_long on = nonblocking ? 1 : 0;
  ioctlsocket(s, FIONBIO, &on);
  return static_cast<int>(s);
}
inline int close_socket(int fd) { return ::closesocket(static_cast<SOCKET>(fd)); }
inline int poll_sockets(pollfd* fds, unsigned long count, int timeout_ms) { return ::WSAPoll(fds, count, timeout_ms); }
inline int accept_socket(int fd) {
  SOCKET s = ::accept(static_cast<SOCKET>(fd), nullptr, nullptr);
  return s == INVALID_SOCKET ? -1 : static_cast<int>(s);
}
#else
using ssize = ssize_t;
constexpr int kNoSignal = MSG_NOSIGNAL;
constexpr int kShutWrite = SHUT_WR;
inline int new_socket(bool nonblocking) {
  return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (nonblocking ? SOCK_NONBLOCK : 0), 0);
}
inline int close_socket(int fd) { return ::close(fd); }
inline int poll_sockets(pollfd* fds, nfds_t count, int timeout_ms) { return ::poll(fds, count, timeout_ms); }
inline int accept_socket(int fd) { return ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC); }
#endif

// A poll entry that waits for the socket to become readable.
inline pollfd read_interest(int fd) {
  pollfd entry{};
  entry.fd = static_cast<decltype(entry.fd)>(fd);
  entry.events = POLLIN;
  return entry;
}

}  // namespace test_support::sockets
