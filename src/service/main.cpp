// quenbo-service CONFIG_FILE: the community service. Serves until SIGTERM or SIGINT, then
// finishes the requests under way and exits.
#include "service/core/service_config.h"
#include "service/http/service_server.h"

#include <sodium.h>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quenbo-service CONFIG_FILE\n");
    return 2;
  }
  if (sodium_init() < 0) {
    std::fprintf(stderr, "quenbo-service: libsodium cannot start\n");
    return 1;
  }
  service::ServiceConfig config;
  std::string error;
  if (!service::load_service_config(argv[1], config, error)) {
    std::fprintf(stderr, "quenbo-service: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  // The signals are taken by sigwait below, on this thread, not by a handler.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  service::ServiceServer server(config);
  if (!server.start(error)) {
    std::fprintf(stderr, "quenbo-service: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "quenbo-service: listening on https://%s:%d\n", config.listen_address.c_str(), server.port());
  int signal = 0;
  sigwait(&stop_signals, &signal);
  std::fprintf(stderr, "quenbo-service: stopping\n");
  server.stop();
  return 0;
}
