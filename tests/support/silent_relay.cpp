#include "silent_relay.h"

#include "socket_compat.h"

#include <vector>

namespace test_support {
namespace {

using namespace sockets;

// A connection to the server for a client; -1 when it cannot be made.
int connect_to(const std::string& host, unsigned port) {
  const int fd = new_socket(false);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::inet_pton(AF_INET, host == "localhost" ? "127.0.0.1" : host.c_str(), &address.sin_addr) != 1 ||
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close_socket(fd);
    return -1;
  }
  return fd;
}

// Clears the TLS bit (CLIENT_SSL, 0x0800) of the capabilities in a database server's greeting:
// a packet header (4 bytes), the protocol version (1), the server's version text up to its zero
// byte, the connection id (4), the first scramble part (8), a filler (1), then the capabilities'
// low two bytes. A greeting cut short is left alone (on loopback it arrives whole).
void hide_tls_offer(char* packet, std::size_t size) {
  std::size_t at = 5;
  while (at < size && packet[at] != '\0') ++at;
  at += 1 + 4 + 8 + 1;
  if (at + 1 < size) packet[at + 1] = static_cast<char>(packet[at + 1] & ~0x08);
}

// Copies what is waiting on `from` to `to`; false when `from` was closed or failed. A
// greeting passed with `hide_tls` loses its offer of TLS.
bool pass_on(int from, int to, bool silent, bool hide_tls = false) {
  char buffer[16384];
  const ssize got = ::recv(from, buffer, sizeof buffer, 0);
  if (got <= 0) return false;
  if (silent || to < 0) return true;  // taken and dropped
  if (hide_tls) hide_tls_offer(buffer, static_cast<std::size_t>(got));
  for (ssize sent = 0; sent < got;) {
    const ssize n = ::send(to, buffer + sent, got - sent, kNoSignal);
    if (n <= 0) return false;
    sent += n;
  }
  return true;
}

struct Pair {
  int client = -1;
  int server = -1;        // -1: accepted while silent, never connected on
  bool hide_tls = false;  // the server's greeting, still to come, loses its offer of TLS
};

}  // namespace

SilentRelay::SilentRelay(std::string server_host, unsigned server_port)
    : server_host_(std::move(server_host)), server_port_(server_port) {
  const int fd = sockets::new_socket(false);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) sockets::close_socket(fd);
    return;
  }
  listen_fd_ = fd;
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

SilentRelay::~SilentRelay() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (listen_fd_ >= 0) sockets::close_socket(listen_fd_);
}

void SilentRelay::serve() {
  std::vector<Pair> pairs;
  auto close_pair = [](Pair& pair) {
    sockets::close_socket(pair.client);
    if (pair.server >= 0) sockets::close_socket(pair.server);
    pair = {};
  };
  while (!stopping_) {
    std::vector<pollfd> polled{sockets::read_interest(listen_fd_)};
    for (const Pair& pair : pairs) {
      polled.push_back(sockets::read_interest(pair.client));
      polled.push_back(sockets::read_interest(pair.server));  // a negative descriptor is left out by poll
    }
    if (sockets::poll_sockets(polled.data(), polled.size(), 50) <= 0) continue;
    // Only the pairs that were polled have events; one accepted now waits for the next turn.
    const std::size_t polled_pairs = pairs.size();
    if (polled[0].revents & POLLIN) {
      const int client = sockets::accept_socket(listen_fd_);
      if (client >= 0) pairs.push_back({client, silent_ ? -1 : connect_to(server_host_, server_port_), hide_tls_});
    }
    for (std::size_t i = 0; i < polled_pairs; ++i) {
      Pair& pair = pairs[i];
      const short from_client = polled[1 + 2 * i].revents;
      const short from_server = polled[2 + 2 * i].revents;
      bool open = true;
      if (from_client) open = pass_on(pair.client, pair.server, silent_);
      if (open && from_server && pair.server >= 0) {
        open = pass_on(pair.server, pair.client, silent_, pair.hide_tls);
        pair.hide_tls = false;  // only the greeting, the server's first packet
      }
      if (!open) close_pair(pair);
    }
    std::erase_if(pairs, [](const Pair& pair) { return pair.client < 0; });
  }
  for (Pair& pair : pairs) close_pair(pair);
}

}  // namespace test_support
