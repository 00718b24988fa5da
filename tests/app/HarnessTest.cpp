// Short runs of the harnesses whose long runs are tools (tools/kill-harness, tools/fuzz-store,
// tools/soak): seeded, so a failure here repeats with the command it prints.
#include <gtest/gtest.h>

#include "support/Harness.h"
#include "support/KillHarness.h"
#include "support/RideSoak.h"
#include "support/StoreMutation.h"
#include "support/TempDir.h"

namespace {

using cranked::test::Harness;

Harness::Options Short(const cranked::test::TempDir& work, std::uint64_t seed, int trials, int jobs) {
  Harness::Options options;
  options.exe = CRANKED_EXE;
  options.work = work.path();
  options.seed = seed;
  options.trials = trials;
  options.jobs = jobs;
  return options;
}

}  // namespace

TEST(Harness, KilledRidesKeepEverySavedAndCompletedProgress) {
  cranked::test::TempDir work("kill");
  const Harness::Tally tally = Harness::Run(Short(work, 1600, 8, 2), cranked::test::KillHarness::Trial);
  EXPECT_EQ(tally.tried, 8);
  EXPECT_EQ(tally.failed, 0) << tally.Summary("kill");
}

TEST(Harness, DamagedStoresOpenHealthyWithoutCrashing) {
  cranked::test::TempDir work("store");
  Harness::Options options = Short(work, 1600, 40, 1);
  options.isolate = false;  // under the sanitizers a crash stops the test anyway
  const Harness::Tally tally = Harness::Run(options, cranked::test::StoreMutation::Trial);
  EXPECT_EQ(tally.tried, 40);
  EXPECT_EQ(tally.failed, 0) << tally.Summary("store");
}

TEST(Harness, RandomInputRidesEndCleanly) {
  cranked::test::TempDir work("soak");
  const Harness::Tally tally = Harness::Run(Short(work, 1600, 4, 2), cranked::test::RideSoak::Trial);
  EXPECT_EQ(tally.tried, 4);
  EXPECT_EQ(tally.failed, 0) << tally.Summary("soak");
}
