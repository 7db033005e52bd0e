// The service over a three-node Galera cluster: two instances, each on its own node, take one
// member's double spend at the same moment. Their transactions do not lock each other (each
// node locks only its own rows); the cluster lets one commit and fails the other, which runs
// again, finds the balance spent and refuses. This file is UTF-8; database texts are converted.
#include "ledger_cluster.h"
#include "platform/text.h"
#include "service/http/service_server.h"
#include "service_database.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sodium.h>
#include <nlohmann/json.hpp>

#include <barrier>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

using nlohmann::json;

std::string gbk(std::string_view utf8) { return platform::text::utf8_to_gbk(utf8); }

json call(int port, const std::string& name, const json& body, const std::string& token = {}) {
  httplib::SSLClient client("127.0.0.1", port);
  client.set_ca_cert_path(service_test::test_certificate().ca.c_str());
  client.enable_server_certificate_verification(true);
  client.set_read_timeout(30, 0);
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  const httplib::Result result = client.Post(("/v1/" + name).c_str(), headers, body.dump(), "application/json");
  return result ? json::parse(result->body, nullptr, false) : json();
}

TEST(ServiceCluster, ADoubleSpendOnInstancesOverTwoNodesPaysOnce) {
  ASSERT_GE(sodium_init(), 0);
  ledger::PrivateCluster cluster(3);
  std::string error;
  ASSERT_TRUE(cluster.start(error)) << error;
  // The scratch database and the service's account are made on node 1; the cluster carries
  // them to the others.
  setenv("QUENBO_TEST_DB_PORT", std::to_string(cluster.node_port(0)).c_str(), 1);
  service_test::ServiceDatabase db;
  ASSERT_TRUE(db.ok()) << db.error();

  constexpr int rounds = 6;
  for (int round = 0; round < rounds; ++round) {
    const std::string n = std::to_string(round);
    ASSERT_TRUE(db.add_member("payer0" + n, "secret1", 10));
    ASSERT_TRUE(db.add_member("first0" + n, "secret2", 0));
    ASSERT_TRUE(db.add_member("second" + n, "secret3", 0));
  }
  // Instance k works on node k only.
  std::unique_ptr<service::ServiceServer> instances[2];
  for (int k = 0; k < 2; ++k) {
    service::ServiceConfig config = db.config();
    config.database.host = "127.0.0.1";
    config.database.port = cluster.node_port(k);
    instances[k] = std::make_unique<service::ServiceServer>(config);
    ASSERT_TRUE(instances[k]->start(error)) << error;
  }

  for (int round = 0; round < rounds; ++round) {
    const std::string n = std::to_string(round);
    const json logged_in = call(instances[0]->port(), "log-in", {{"account", "payer0" + n}, {"password", "secret1"}});
    const std::string token = logged_in.value("token", "");
    ASSERT_FALSE(token.empty()) << logged_in.dump();
    // Either transfer of 6 (with the fee of 1) fits into 10; both together do not.
    std::barrier start(2);
    std::string outcomes[2];
    std::thread spenders[2];
    const std::string recipients[2] = {"first0" + n, "second" + n};
    for (int k = 0; k < 2; ++k) {
      spenders[k] = std::thread([&, k] {
        start.arrive_and_wait();
        outcomes[k] = call(instances[k]->port(), "transfer", {{"recipient", recipients[k]}, {"amount", "6"}}, token)
                          .value("outcome", "(no answer)");
      });
    }
    for (std::thread& spender : spenders) spender.join();
    EXPECT_TRUE((outcomes[0] == "done" && outcomes[1] == "insufficient_balance") ||
                (outcomes[0] == "insufficient_balance" && outcomes[1] == "done"))
        << "round " << round << ": " << outcomes[0] << " / " << outcomes[1];
    EXPECT_EQ(db.column("payer0" + n, gbk("Quenbo币")), "3") << "round " << round;
    const int received = std::atoi(db.column("first0" + n, gbk("Quenbo币")).c_str()) +
                         std::atoi(db.column("second" + n, gbk("Quenbo币")).c_str());
    EXPECT_EQ(received, 6) << "round " << round << ": one transfer of 6 arrived";
  }
  for (auto& instance : instances) instance->stop();
}

}  // namespace
