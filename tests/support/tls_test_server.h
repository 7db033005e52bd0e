// An HTTPS server on 127.0.0.1 for tests (Linux): answers POST requests with the replies a test
// gives it per path and records every request. Its certificate is issued, for 127.0.0.1 and
// localhost, by a test authority that TestAuthorities makes with the openssl command; a second,
// unrelated authority stands for "some other CA". It can also run as plain HTTP.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace test_support {

// Made once per test program in a scratch directory.
struct TestAuthorities {
  bool made = false;
  std::string ca_pem;        // the authority that issued the server's certificate
  std::string other_ca_pem;  // an authority that issued nothing the server shows
  std::string server_cert_file;
  std::string server_key_file;
};
const TestAuthorities& test_authorities();

struct PostReply {
  int status = 200;
  std::string body = "{}";
  int delay_ms = 0;  // wait before answering
};

struct PostRecord {
  std::string path;
  std::string authorization;  // the Authorization header, "" when absent
  std::string content_type;
  std::string body;
};

class TlsTestServer {
 public:
  // TLS with the test authority's server certificate, or plain HTTP.
  explicit TlsTestServer(bool tls = true);
  ~TlsTestServer();
  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;

  bool listening() const { return port_ > 0; }
  int port() const { return port_; }
  // "https://127.0.0.1:PORT" (or http) + path.
  std::string url(std::string_view path = "") const;

  // The reply to a POST to `path`; other paths answer 404 with an empty body.
  void serve(const std::string& path, PostReply reply);
  // The reply to a POST to `path` made from the request itself (runs on the server's thread).
  void serve(const std::string& path, std::function<PostReply(const PostRecord&)> responder);
  std::vector<PostRecord> requests() const;
  void clear_requests();

 private:
  std::unique_ptr<httplib::Server> server_;
  bool tls_ = true;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, std::function<PostReply(const PostRecord&)>> replies_;
  std::vector<PostRecord> requests_;
};

}  // namespace test_support
