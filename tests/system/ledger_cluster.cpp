#include "ledger_cluster.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <random>

namespace ledger {
namespace {

constexpr const char* kDbScript = QUENBO_SCRIPTS_DIR "/db";

}  // namespace

PrivateCluster::~PrivateCluster() {
  if (dir_.empty()) return;
  run_script("stop");
  if (!keep_) {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
}

bool PrivateCluster::run_script(const std::string& arguments) const {
  const std::string command =
      std::string(kDbScript) + " cluster " + arguments + " --dir '" + dir_ + "' >>'" + root_ + "/scripts.log' 2>&1";
  return std::system(command.c_str()) == 0;
}

bool PrivateCluster::start(std::string& error) {
  char root_template[] = "/tmp/quenbo-cluster-XXXXXX";
  if (!mkdtemp(root_template)) {
    error = "no temporary directory";
    return false;
  }
  root_ = root_template;
  // The nodes run as the mysql user, which must reach their directories.
  ::chmod(root_.c_str(), 0755);
  dir_ = root_ + "/cluster";
  // Ports away from where the project's scripts look for free ones, so that nobody takes a
  // node's ports while it is down. Another server may take them before the start: try a few.
  std::mt19937 rng(std::random_device{}());
  for (int attempt = 0; attempt < 3; ++attempt) {
    base_port_ = 23000 + 4 * (rng() % 1500);
    if (run_script("start --fresh --nodes " + std::to_string(nodes_) + " --port " + std::to_string(base_port_))) {
      return true;
    }
  }
  error = "scripts/db cluster failed (" + root_ + "/scripts.log)";
  return false;
}

bool PrivateCluster::kill_node(int node) { return run_script("kill --node " + std::to_string(node + 1)); }

bool PrivateCluster::restart_node(int node) { return run_script("restart --node " + std::to_string(node + 1)); }

}  // namespace ledger
