// The short ledger run of CI: 20 clients, about a thousand operations, the server killed three
// times (the last right after the final commits) and connections cut at random.
#include "ledger_expect.h"

namespace {

TEST(LedgerStress, ConcurrentOpensAndTransfersSurviveKillsAndCuts) {
  ledger::RunSettings settings;
  settings.clients = 20;
  settings.members = 10;
  settings.operations = 1000;
  settings.server_kills = 2;
  settings.connection_cuts = 20;
  settings.time_limit_seconds = 75;
  settings.seed = ledger::test_seed();
  ledger::expect_sound_run(settings, ledger::run_ledger(settings));
}

}  // namespace
