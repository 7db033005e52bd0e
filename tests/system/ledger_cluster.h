// A Galera cluster of the stress test's own: its nodes in a temporary directory on free loopback
// ports, made, killed and restarted with the project's scripts/db cluster.
#pragma once

#include "ledger_server.h"

#include <string>

namespace ledger {

class PrivateCluster : public ServerGroup {
 public:
  explicit PrivateCluster(int nodes) : nodes_(nodes) {}
  ~PrivateCluster() override;  // stops every node and removes the directory
  PrivateCluster(const PrivateCluster&) = delete;
  PrivateCluster& operator=(const PrivateCluster&) = delete;

  // A new empty cluster with the test user, every node in step; false with `error` set.
  bool start(std::string& error);

  int nodes() const override { return nodes_; }
  unsigned node_port(int node) const override { return base_port_ + 4 * static_cast<unsigned>(node); }
  bool kill_node(int node) override;
  bool restart_node(int node) override;
  void keep_files() override { keep_ = true; }
  std::string files() const override { return dir_; }

 private:
  bool run_script(const std::string& arguments) const;

  int nodes_;
  std::string root_;  // temporary directory holding the cluster
  std::string dir_;   // scripts/db cluster --dir
  unsigned base_port_ = 0;
  bool keep_ = false;
};

}  // namespace ledger
