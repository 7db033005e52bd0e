// A MariaDB server of the stress test's own, in a temporary directory on a free loopback port,
// set up so that every committed transaction survives a kill -9 (the project's throw-away test
// servers trade that for speed). Made with the project's scripts/db.
#pragma once

#include <optional>
#include <string>

namespace ledger {

// What a run works against: one server, or the nodes of a cluster (numbered from 0).
class ServerGroup {
 public:
  virtual ~ServerGroup() = default;
  virtual int nodes() const = 0;
  virtual unsigned node_port(int node) const = 0;
  // kill -9, waiting until the process is gone.
  virtual bool kill_node(int node) = 0;
  // Starts the node again on its data; false when it does not come back.
  virtual bool restart_node(int node) = 0;
  // Keeps the files (for a look after a failed run) instead of removing them.
  virtual void keep_files() = 0;
  virtual std::string files() const = 0;
};

// While it lives, the test server the suite's scratch databases go to is the one on `port`
// (QUENBO_TEST_DB_PORT); the earlier value comes back at its end.
class TestServerRedirect {
 public:
  explicit TestServerRedirect(unsigned port);
  ~TestServerRedirect();
  TestServerRedirect(const TestServerRedirect&) = delete;
  TestServerRedirect& operator=(const TestServerRedirect&) = delete;

 private:
  std::optional<std::string> previous_;
};

class PrivateServer : public ServerGroup {
 public:
  PrivateServer() = default;
  ~PrivateServer();  // stops the server and removes its directory
  PrivateServer(const PrivateServer&) = delete;
  PrivateServer& operator=(const PrivateServer&) = delete;

  // A new empty instance with the test user; false with `error` set when it did not come up.
  bool start(std::string& error);
  // SIGKILL to the server process, then waits until it is gone.
  bool kill_hard();
  // Starts it again on its data (crash recovery included); false when it does not answer.
  bool restart();
  // SIGSTOP to the server process: its port and connections stay open, but nothing is answered
  // until thaw() (SIGCONT). The destructor thaws a frozen server before stopping it.
  bool freeze();
  bool thaw();
  // Keeps the directory (for a look after a failed run) instead of removing it.
  void keep_directory() { keep_ = true; }

  unsigned port() const { return port_; }
  const std::string& directory() const { return dir_; }

  int nodes() const override { return 1; }
  unsigned node_port(int) const override { return port_; }
  bool kill_node(int) override { return kill_hard(); }
  bool restart_node(int) override { return restart(); }
  void keep_files() override { keep_directory(); }
  std::string files() const override { return dir_; }

 private:
  bool run_script(const std::string& arguments) const;
  bool make_durable(std::string& error);
  int server_pid() const;
  bool frozen_ = false;

  std::string root_;  // temporary directory holding the instance
  std::string dir_;   // the instance (scripts/db --dir)
  unsigned port_ = 0;
  bool keep_ = false;
};

}  // namespace ledger
