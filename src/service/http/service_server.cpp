#include "service/http/service_server.h"

#include "service/http/routes.h"

#include <httplib.h>

namespace service {

ServiceServer::ServiceServer(const ServiceConfig& config) : config_(config), operations_(config) {}

ServiceServer::~ServiceServer() { stop(); }

bool ServiceServer::start(std::string& error) {
  server_ = std::make_unique<httplib::SSLServer>(config_.certificate_file.c_str(), config_.private_key_file.c_str());
  if (!server_->is_valid()) {
    error = "cannot use the certificate " + config_.certificate_file + " with the key " + config_.private_key_file;
    return false;
  }
  // More threads than sessions: a request refused before it needs the database (a bad body,
  // no token, too many attempts) is answered while others wait for a session.
  const std::size_t threads = config_.pool_size * 2;
  server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server_->set_payload_max_length(config_.body_limit);
  server_->set_read_timeout(config_.read_timeout_s, 0);
  server_->set_write_timeout(config_.write_timeout_s, 0);
  server_->set_keep_alive_timeout(5);
  server_->set_keep_alive_max_count(100);
  // An answer leaves in several writes (headers, body); without this the later ones wait for
  // the client's delayed acknowledgement of the first, some 40 ms per call.
  server_->set_tcp_nodelay(true);
  add_routes(*server_, operations_, config_.trusted_proxies);
  add_refusals_and_log(*server_, config_.trusted_proxies);
  if (config_.port == 0) {
    port_ = server_->bind_to_any_port(config_.listen_address);
  } else if (server_->bind_to_port(config_.listen_address, static_cast<int>(config_.port))) {
    port_ = static_cast<int>(config_.port);
  }
  if (port_ <= 0) {
    error = "cannot listen on " + config_.listen_address + ":" + std::to_string(config_.port);
    return false;
  }
  listener_ = std::thread([this] { server_->listen_after_bind(); });
  return true;
}

void ServiceServer::stop() {
  if (server_) server_->stop();
  if (listener_.joinable()) listener_.join();
}

}  // namespace service
