// A client given the three nodes of a cluster keeps working when the node it uses is killed:
// at most the statement whose answer died with the node fails, and none when it was idle.
#include "ledger_cluster.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace {

class ClusterFailover : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cluster_ = new ledger::PrivateCluster(3);
    if (!cluster_->start(error_)) return;
  }
  static void TearDownTestSuite() { delete cluster_; }

  void SetUp() override { ASSERT_EQ(error_, ""); }

  static community::ConnectionPtr connect_to_all() {
    std::string hosts;
    for (int node = 0; node < cluster_->nodes(); ++node) {
      hosts += (node ? ",127.0.0.1:" : "127.0.0.1:") + std::to_string(cluster_->node_port(node));
    }
    const test_support::DatabaseServer account = test_support::test_server();
    return community::db_connect(hosts, account.user, account.password, "");
  }
  // The node the connection's session is on; -1 when the statement failed.
  static int node_of(community::Connection* connection) {
    if (!community::db_execute(connection, "SELECT @@port")) return -1;
    std::string port;
    community::db_read_column(community::db_get_record_set(connection).get(), 0, port);
    for (int node = 0; node < cluster_->nodes(); ++node) {
      if (std::to_string(cluster_->node_port(node)) == port) return node;
    }
    return -1;
  }

  static inline ledger::PrivateCluster* cluster_ = nullptr;
  static inline std::string error_;
};

TEST_F(ClusterFailover, AKilledNodeCostsAtMostOneStatementAndNoneWhenIdle) {
  community::ConnectionPtr connection = connect_to_all();
  ASSERT_TRUE(connection);
  const int first = node_of(connection.get());
  ASSERT_EQ(first, 0);  // the first that answers

  // Busy: the next statement may meet the dead session; the one after it runs elsewhere.
  ASSERT_TRUE(cluster_->kill_node(first));
  int failures = 0;
  int second = node_of(connection.get());
  if (second < 0) {
    ++failures;
    second = node_of(connection.get());
  }
  EXPECT_LE(failures, 1);
  EXPECT_GE(second, 0);
  EXPECT_NE(second, first);

  // Idle: the session is checked before use and replaced on another node without a failure.
  ASSERT_TRUE(cluster_->restart_node(first));
  ASSERT_TRUE(cluster_->kill_node(second));
  ::usleep(1'100'000);
  const int third = node_of(connection.get());
  EXPECT_GE(third, 0);
  EXPECT_NE(third, second);
  EXPECT_TRUE(cluster_->restart_node(second));
}

}  // namespace
