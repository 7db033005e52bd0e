// One instance of the service: the HTTPS server with its routes, the database sessions and the
// limits, as the configuration file sets them.
#pragma once

#include "service/core/service_config.h"
#include "service/core/service_operations.h"

#include <memory>
#include <string>
#include <thread>

namespace httplib {
class SSLServer;
}

namespace service {

class ServiceServer {
 public:
  explicit ServiceServer(const ServiceConfig& config);
  ~ServiceServer();
  ServiceServer(const ServiceServer&) = delete;
  ServiceServer& operator=(const ServiceServer&) = delete;

  // Binds the address and serves on a thread of its own; false, with `error` set, when the
  // certificate or key cannot be used or the address cannot be bound.
  bool start(std::string& error);
  // The port bound (the configured one, or the one chosen for port 0).
  int port() const { return port_; }
  // Stops serving and waits for the thread; requests under way finish first.
  void stop();

 private:
  ServiceConfig config_;
  ServiceOperations operations_;
  std::unique_ptr<httplib::SSLServer> server_;
  std::thread listener_;
  int port_ = 0;
};

}  // namespace service
