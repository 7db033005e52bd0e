/*
 * Runs a private database server for the stress test under a temporary directory, driving it
 * through the project's db script, whose output is appended to scripts.log there. start makes the
 * directory, picks a free loopback port, creates the server, then rewrites its my.cnf for
 * durability and restarts it; every later call relies on that directory and on the pid file the
 * server writes in it. kill_hard, freeze and thaw signal that pid, and the destructor thaws, stops
 * and removes everything unless keep_files was called.
 */
#include "ledger_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace ledger {

TestServerRedirect::TestServerRedirect(unsigned port) {
  // The earlier value is saved so that the destructor can put it back, or unset the variable if
  // there was none.
  if (const char* old = std::getenv("QUENBO_TEST_DB_PORT")) previous_ = old;
  ::setenv("QUENBO_TEST_DB_PORT", std::to_string(port).c_str(), 1);
}

TestServerRedirect::~TestServerRedirect() {
  if (previous_) {
    ::setenv("QUENBO_TEST_DB_PORT", previous_->c_str(), 1);
  } else {
    ::unsetenv("QUENBO_TEST_DB_PORT");
  }
}
namespace {

constexpr const char* kDbScript = QUENBO_SCRIPTS_DIR "/db";

std::string read_file(const std::string& path) {
  // A file that cannot be opened yields an empty string.
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void replace_line(std::string& text, const std::string& from, const std::string& to) {
  // Only the first occurrence is replaced; a config without the line stays as it was.
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
}

// A free loopback port away from the range where the project's scripts look for one, so that
// no other test server takes it while this one is down between a kill and its restart.
unsigned free_port(std::mt19937& rng) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    // Ports 23000 to 28999; this randomness is seeded in start, separately from the run's seed.
    const unsigned port = 23000 + rng() % 6000;
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A successful bind means nothing holds the port; the probe is closed at once so the server
    // can take it, and a failed socket call just counts as a busy port.
    const bool free = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    if (free) return port;
  }
  // 0 tells start that this attempt found no port.
  return 0;
}

// Gone, or a zombie nobody has reaped yet (it holds no files or sockets any more).
bool process_gone(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pid_field, name, state;
  // The third field of /proc/<pid>/stat is the state; no readable file means the process no longer
  // exists.
  return !(stat >> pid_field >> name >> state) || state == "Z";
}

}  // namespace

PrivateServer::~PrivateServer() {
  // An empty directory means start never got far enough to create anything.
  if (dir_.empty()) return;
  // A server halted by SIGSTOP could not act on the stop, so it is resumed first.
  thaw();
  run_script("stop --dir '" + dir_ + "'");
  if (!keep_) {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
}

bool PrivateServer::run_script(const std::string& arguments) const {
  const std::string command = std::string(kDbScript) + " " + arguments + " >>'" + root_ + "/scripts.log' 2>&1";
  return std::system(command.c_str()) == 0;
}

bool PrivateServer::start(std::string& error) {
  // mkdtemp fills in the X's with a unique name and creates the directory.
  char root_template[] = "/tmp/quenbo-ledger-XXXXXX";
  if (!mkdtemp(root_template)) {
    error = "no temporary directory";
    return false;
  }
  root_ = root_template;
  dir_ = root_ + "/db";
  std::mt19937 rng(std::random_device{}());
  // Another server may take the port between the probe and the start: try a few.
  for (int attempt = 0; attempt < 3; ++attempt) {
    port_ = free_port(rng);
    if (port_ != 0 && run_script("fresh --dir '" + dir_ + "' --port " + std::to_string(port_))) {
      return make_durable(error);
    }
  }
  error = "scripts/db fresh failed (" + root_ + "/scripts.log)";
  return false;
}

// Every COMMIT flushed to the log, pages written whole; short lock waits keep runs bounded.
bool PrivateServer::make_durable(std::string& error) {
  const std::string config_path = dir_ + "/my.cnf";
  std::string config = read_file(config_path);
  replace_line(config, "innodb-flush-log-at-trx-commit=0",
               "innodb-flush-log-at-trx-commit=1\ninnodb-lock-wait-timeout=10");
  replace_line(config, "innodb-doublewrite=0", "innodb-doublewrite=1");
  std::ofstream(config_path, std::ios::trunc) << config;
  // The server reads my.cnf only when it starts, so the new settings need a stop and a start.
  if (!run_script("stop --dir '" + dir_ + "'") || !restart()) {
    error = "the server did not come back with the durable settings";
    return false;
  }
  return true;
}

int PrivateServer::server_pid() const {
  std::ifstream in(dir_ + "/mariadbd.pid");
  // Stays 0 when the pid file is missing or unreadable, which kill_hard and freeze treat as
  // failure.
  int pid = 0;
  in >> pid;
  return pid;
}

bool PrivateServer::kill_hard() {
  const int pid = server_pid();
  if (pid <= 0 || ::kill(pid, SIGKILL) != 0) return false;
  // Waits up to 200 × 50 ms = 10 s for the process to be gone.
  for (int waited = 0; waited < 200; ++waited) {
    if (process_gone(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool PrivateServer::restart() { return run_script("start --dir '" + dir_ + "'"); }

bool PrivateServer::freeze() {
  const int pid = server_pid();
  frozen_ = pid > 0 && ::kill(pid, SIGSTOP) == 0;
  return frozen_;
}

bool PrivateServer::thaw() {
  if (!frozen_) return true;
  const int pid = server_pid();
  // frozen_ stays true if SIGCONT could not be sent, so a later thaw tries again.
  frozen_ = !(pid > 0 && ::kill(pid, SIGCONT) == 0);
  return !frozen_;
}

}  // namespace ledger
