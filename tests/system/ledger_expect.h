// What every ledger stress run must show, on one server or on a cluster.
#pragma once

#include "ledger_run.h"

#include <gtest/gtest.h>

#include <iostream>

namespace ledger {

inline void expect_sound_run(const RunSettings& settings, const RunReport& report) {
  ASSERT_EQ(report.setup_error, "");
  std::cout << "seed " << settings.seed << ": " << report.summary() << "\n";
  EXPECT_EQ(report.violations, 0) << report.summary();
  EXPECT_EQ(report.server_kills, settings.server_kills + 1);
  EXPECT_GT(report.connection_cuts, 0);
  EXPECT_GE(report.operations, settings.operations / 2) << "the run ran out of time";
  EXPECT_GT(report.succeeded, 0);
  EXPECT_GT(report.failed, 0);
  EXPECT_GT(report.snapshots, 0);
}

inline std::uint32_t test_seed() {
  return static_cast<std::uint32_t>(::testing::UnitTest::GetInstance()->random_seed());
}

}  // namespace ledger
