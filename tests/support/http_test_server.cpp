// The test HTTP server: one thread accepts, one thread per connection answers and closes.
#include "http_test_server.h"

#include "socket_compat.h"

#include <chrono>
#include <cstdlib>

namespace test_support {

using namespace sockets;

namespace {

// A TCP socket bound to a free port on 127.0.0.1, whose address (with the port) goes to
// `address`; -1 on failure.
int bound_loopback_socket(sockaddr_in& address) {
  const int fd = new_socket(false);
  // Zeroing leaves sin_port 0, so bind picks a free port; getsockname then writes the chosen port
  // back into `address`.
  address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) close_socket(fd);
    return -1;
  }
  return fd;
}

// A listening socket on a free loopback port; -1 on failure.
int listening_loopback_socket(sockaddr_in& address, int backlog) {
  const int fd = bound_loopback_socket(address);
  if (fd >= 0 && ::listen(fd, backlog) != 0) {
    close_socket(fd);
    return -1;
  }
  return fd;
}

void pause_ms(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // A short send leaves the rest for the next round; 0 or an error gives false and the rest is
    // dropped.
    ssize sent = ::send(fd, bytes.data(), bytes.size(), kNoSignal);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Reads up to the blank line ending the request head (at most 64 KiB, 5 s).
std::string read_head(int fd) {
  std::string head;
  char buffer[4096];
  // Stops at the blank line, at 64 KiB, or when the peer is silent for 5 s or closes, so the head
  // can come back incomplete or empty.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    pollfd ready = read_interest(fd);
    if (poll_sockets(&ready, 1, 5000) <= 0) break;
    ssize got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    head.append(buffer, static_cast<std::size_t>(got));
  }
  return head;
}

std::string lower(std::string s) {
  // ASCII letters only; the length never changes, so offsets found in the lowered text hold in the
  // original.
  for (char& c : s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  return s;
}

// The value of a header line of the head, "" when absent.
std::string header_value(const std::string& head, const std::string& name) {
  const std::string lowered = lower(head);
  std::size_t at = lowered.find("\r\n" + lower(name) + ":");
  if (at == std::string::npos) return {};
  // Moves past the CRLF (2), the name and the colon (1): for "\r\nRange:" that is 5 + 3 = 8, onto
  // the value; with no CRLF after it, substr takes the rest of the head.
  at += name.size() + 3;
  std::size_t end = head.find("\r\n", at);
  std::string value = head.substr(at, end - at);
  while (!value.empty() && value.front() == ' ') value.erase(0, 1);
  return value;
}

// The start offset of "bytes=N-", or -1.
long long range_start(const std::string& head) {
  const std::string value = header_value(head, "Range");
  if (value.rfind("bytes=", 0) != 0) return -1;
  char* end = nullptr;
  // "bytes=100-" gives 100; "bytes=100-200" also gives 100, the end being ignored; "bytes=-100"
  // parses to -100 with no '-' after it, so -1.
  long long start = std::strtoll(value.c_str() + 6, &end, 10);
  return (end != nullptr && *end == '-') ? start : -1;
}

std::string request_version(const std::string& head) {
  std::size_t line_end = head.find("\r\n");
  // The version is the last word of the request line: "GET /a HTTP/1.0" gives "HTTP/1.0".
  std::size_t space = head.rfind(' ', line_end);
  if (line_end == std::string::npos || space == std::string::npos) return "HTTP/1.1";
  return head.substr(space + 1, line_end - space - 1);
}

std::string response_head(const std::string& version, const HttpReply& reply) {
  std::string head = version + " " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
  for (const std::string& line : reply.headers) head += line + "\r\n";
  if (reply.send_content_length) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  // Each reply closes its connection, which is what lets handle close the socket once the body is
  // sent.
  return head + "Connection: close\r\n\r\n";
}

}  // namespace

HttpTestServer::HttpTestServer() {
  sockaddr_in address;
  listen_fd_ = listening_loopback_socket(address, 16);
  if (listen_fd_ < 0) return;
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { accept_loop(); });
}

HttpTestServer::~HttpTestServer() {
  // Stopping first ends the accept loop, so no handler is added while the list is taken; handlers
  // are joined outside the lock because handle itself takes mutex_.
  stopping_ = true;
  if (acceptor_.joinable()) acceptor_.join();
  std::vector<std::thread> handlers;
  {
    std::lock_guard lock(mutex_);
    handlers.swap(handlers_);
  }
  for (std::thread& handler : handlers) handler.join();
  if (listen_fd_ >= 0) close_socket(listen_fd_);
}

std::string HttpTestServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void HttpTestServer::serve(const std::string& path, HttpReply reply) {
  std::lock_guard lock(mutex_);
  replies_[path] = std::move(reply);
}

std::vector<std::string> HttpTestServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::string HttpTestServer::last_request() const {
  std::lock_guard lock(mutex_);
  return requests_.empty() ? std::string() : requests_.back();
}

int HttpTestServer::closed_port() {
  sockaddr_in address;
  const int fd = bound_loopback_socket(address);
  if (fd >= 0) close_socket(fd);  // bound but never listening: the port now refuses connections
  return ntohs(address.sin_port);
}

HungPort::HungPort() {
  sockaddr_in address;
  listen_fd_ = listening_loopback_socket(address, 0);
  if (listen_fd_ < 0) return;
  port_ = ntohs(address.sin_port);
  // Fill the queue: later connection attempts get no answer at all.
  for (int i = 0; i < 3; ++i) {
    int fd = new_socket(true);
    // Non-blocking: the attempt stays pending, which is all that is wanted here.
    (void)::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    queued_fds_.push_back(fd);
  }
  // Gives the three pending attempts time to reach the full queue before a test connects.
  pause_ms(100);
}

HungPort::~HungPort() {
  for (int fd : queued_fds_) close_socket(fd);
  if (listen_fd_ >= 0) close_socket(listen_fd_);
}

void HttpTestServer::accept_loop() {
  while (!stopping_) {
    pollfd ready = read_interest(listen_fd_);
    // The 50 ms poll bounds how long the destructor waits for this loop to see stopping_.
    if (poll_sockets(&ready, 1, 50) <= 0) continue;
    int client = accept_socket(listen_fd_);
    if (client < 0) continue;
    std::lock_guard lock(mutex_);
    handlers_.emplace_back([this, client] { handle(client); });
  }
}

HttpReply HttpTestServer::reply_for(const std::string& head) const {
  std::size_t first_space = head.find(' ');
  std::size_t second_space = head.find(' ', first_space + 1);
  std::string target = (first_space == std::string::npos || second_space == std::string::npos)
                           ? std::string()
                           : head.substr(first_space + 1, second_space - first_space - 1);
  std::lock_guard lock(mutex_);
  auto found = replies_.find(target);
  // Exact target first, then the path without its query: "/f?x=1" falls back to "/f"; a target
  // with no '?' is looked up twice to the same result.
  if (found == replies_.end()) found = replies_.find(target.substr(0, target.find('?')));
  if (found != replies_.end()) return found->second;
  HttpReply missing;
  missing.status = 404;
  missing.reason = "Not Found";
  missing.body = "not found";
  return missing;
}

void HttpTestServer::handle(int client_fd) {
  // Every head is recorded, even an incomplete or empty one, before a reply is chosen.
  const std::string head = read_head(client_fd);
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(head);
  }
  HttpReply reply = reply_for(head);
  pause_ms(reply.delay_ms);
  // A raw reply skips the range, the cut and the chunking, only the delay applies.
  if (!reply.raw.empty()) {
    send_all(client_fd, reply.raw);
    close_socket(client_fd);
    return;
  }
  const long long start = reply.honour_range ? range_start(head) : -1;
  // With a 10-byte body and "bytes=4-", the reply is 206 with "Content-Range: bytes 4-9/10" and
  // bytes 4 to 9; a start past the body's end keeps the whole 200 reply.
  if (start >= 0 && static_cast<std::size_t>(start) <= reply.body.size()) {
    const std::size_t total = reply.body.size();
    reply.status = 206;
    reply.reason = "Partial Content";
    reply.headers.push_back("Content-Range: bytes " + std::to_string(start) + "-" + std::to_string(total - 1) + "/" +
                            std::to_string(total));
    reply.body.erase(0, static_cast<std::size_t>(start));
  }
  std::string_view body = reply.body;
  // The cut comes after the range, while response_head still advertises the uncut size, so a cut
  // reply ends short of its Content-Length.
  body = body.substr(0, std::min(body.size(), reply.cut_after));
  bool ok = send_all(client_fd, response_head(request_version(head), reply));
  // A chunk size of 0 makes one chunk larger than the body, so it goes in a single send with no
  // pause.
  const std::size_t chunk = reply.chunk_size > 0 ? reply.chunk_size : body.size() + 1;
  // stopping_ ends a slow body early when the server is destroyed.
  while (ok && !body.empty() && !stopping_) {
    ok = send_all(client_fd, body.substr(0, chunk));
    body.remove_prefix(std::min(chunk, body.size()));
    if (!body.empty()) pause_ms(reply.chunk_delay_ms);
  }
  ::shutdown(client_fd, kShutWrite);
  close_socket(client_fd);
}

}  // namespace test_support
