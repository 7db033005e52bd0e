// A TCP relay on 127.0.0.1 in front of a server, for tests of a server that stops answering:
// until silence() it passes bytes both ways; after it, it still accepts connections and takes
// what clients send, but nothing reaches the server and nothing comes back (a hanging server).
// With hide_tls() it is a man in the middle instead: a database server's greeting reaches the
// client without its offer of TLS, as if the server spoke none.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace test_support {

class SilentRelay {
 public:
  SilentRelay(std::string server_host, unsigned server_port);
  ~SilentRelay();
  SilentRelay(const SilentRelay&) = delete;
  SilentRelay& operator=(const SilentRelay&) = delete;

  bool listening() const { return listen_fd_ >= 0; }
  // The relay's own port on 127.0.0.1 (a free one, chosen by the system).
  unsigned port() const { return port_; }
  // From now on the server seems to hang.
  void silence() { silent_ = true; }
  // From now on the greetings of new connections no longer offer TLS.
  void hide_tls() { hide_tls_ = true; }

 private:
  void serve();

  std::string server_host_;
  unsigned server_port_;
  int listen_fd_ = -1;
  unsigned port_ = 0;
  std::atomic<bool> silent_{false};
  std::atomic<bool> hide_tls_{false};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace test_support
