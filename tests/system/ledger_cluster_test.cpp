// The short ledger run on a three-node cluster: clients spread over the nodes act on the same
// few accounts at once, so that their transactions conflict across nodes; a node is killed and
// restarted in the middle of the run and another right after the final commits (the check reads
// that one once it has caught up), and connections are cut at random.
#include "ledger_expect.h"

namespace {

TEST(LedgerCluster, OpensAndTransfersFromEveryNodeSurviveNodeKillsAndCuts) {
  ledger::RunSettings settings;
  settings.nodes = 3;
  settings.clients = 12;
  settings.members = 6;
  settings.operations = 600;
  settings.server_kills = 1;
  settings.connection_cuts = 15;
  settings.time_limit_seconds = 120;
  settings.seed = ledger::test_seed();
  const ledger::RunReport report = ledger::run_ledger(settings);
  ledger::expect_sound_run(settings, report);
  EXPECT_GT(report.refusals.count(1213), 0u) << "no conflict between nodes was met";
}

}  // namespace
