#include "tls_test_server.h"

#include "scratch_directory.h"

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace test_support {
namespace {

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Command output is discarded; only exit status 0 counts as success.
bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

TestAuthorities make_authorities() {
  TestAuthorities made;
  const std::string dir = make_scratch_directory("quenbo-tls");
  if (dir.empty()) return made;
  // The directory is wrapped in single quotes for the shell.
  const std::string d = "'" + dir + "'";
  const std::string self_signed_ca = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -sha256 -keyout " + d +
                                     "/%1.key -out " + d + "/%1.pem -subj '/CN=%1'";
  auto ca_command = [&](const std::string& name) {
    std::string command = self_signed_ca;
    // Replaces every "%1"; e.g. "test-ca" writes dir/test-ca.key and dir/test-ca.pem with subject
    // CN=test-ca.
    for (std::size_t at; (at = command.find("%1")) != std::string::npos;) command.replace(at, 2, name);
    return command;
  };
  std::ofstream(dir + "/server.ext") << "subjectAltName=IP:127.0.0.1,DNS:localhost\n";
  // The && chain stops at the first failed command. The server certificate is signed by test-ca
  // only, so other-ca can never verify it.
  const bool ok =
      run(ca_command("test-ca")) && run(ca_command("other-ca")) &&
      run("openssl req -newkey rsa:2048 -nodes -keyout " + d + "/server.key -out " + d +
          "/server.csr -subj '/CN=127.0.0.1'") &&
      run("openssl x509 -req -in " + d + "/server.csr -CA " + d + "/test-ca.pem -CAkey " + d +
          "/test-ca.key -CAcreateserial -days 2 -sha256 -extfile " + d + "/server.ext -out " + d + "/server.pem");
  if (!ok) return made;
  made.ca_pem = read_text(dir + "/test-ca.pem");
  made.other_ca_pem = read_text(dir + "/other-ca.pem");
  made.server_cert_file = dir + "/server.pem";
  made.server_key_file = dir + "/server.key";
  // Only the two authority texts are checked here.
  made.made = !made.ca_pem.empty() && !made.other_ca_pem.empty();
  return made;
}

}  // namespace

const TestAuthorities& test_authorities() {
  // A function-local static: the authorities are made on the first call only, and C++ makes that
  // initialization thread-safe.
  static const TestAuthorities authorities = make_authorities();
  return authorities;
}

TlsTestServer::TlsTestServer(bool tls) : tls_(tls) {
  if (tls) {
    const TestAuthorities& pki = test_authorities();
    // Without authorities server_ stays null; the destructor allows for that.
    if (!pki.made) return;
    server_ = std::make_unique<httplib::SSLServer>(pki.server_cert_file.c_str(), pki.server_key_file.c_str());
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  if (!server_->is_valid()) return;
  // The ".*" pattern takes every path; the reply is then chosen by exact match on request.path.
  server_->Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
    PostReply reply{.status = 404, .body = ""};
    const PostRecord record{request.path, request.get_header_value("Authorization"),
                            request.get_header_value("Content-Type"), request.body};
    std::function<PostReply(const PostRecord&)> responder;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(record);
      // The responder is copied under the lock and called after the lock is released, so a slow
      // responder or delay does not block serve() or requests(). Requests to unserved paths are
      // recorded too.
      if (auto found = replies_.find(request.path); found != replies_.end()) responder = found->second;
    }
    if (responder) reply = responder(record);
    if (reply.delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delay_ms));
    response.status = reply.status;
    response.set_content(reply.body, "application/json");
  });
  const int port = server_->bind_to_any_port("127.0.0.1");
  if (port <= 0) return;
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Waits up to 500 × 2 ms = 1 s for the thread to start listening; port_ is set even if it has
  // not started by then.
  for (int i = 0; i < 500 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  port_ = port;
}

TlsTestServer::~TlsTestServer() {
  // stop() must come first: listen_after_bind returns only after it, so join would otherwise wait
  // forever.
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string TlsTestServer::url(std::string_view path) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void TlsTestServer::serve(const std::string& path, PostReply reply) {
  serve(path, [reply](const PostRecord&) { return reply; });
}

void TlsTestServer::serve(const std::string& path, std::function<PostReply(const PostRecord&)> responder) {
  std::lock_guard lock(mutex_);
  // A later call for the same path replaces the earlier responder.
  replies_[path] = std::move(responder);
}

std::vector<PostRecord> TlsTestServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void TlsTestServer::clear_requests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

}  // namespace test_support
