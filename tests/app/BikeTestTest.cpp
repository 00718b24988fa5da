#include "app/BikeTest.h"

#include <gtest/gtest.h>

#include "support/BikeFixture.h"

namespace cranked {
namespace {

// Every shipped bicycle rides the scripted proving-ground run: accelerates, hops, turns,
// stops, and stays upright throughout.
TEST(BikeTest, EveryShippedBicycleRidesTheScriptedRun) {
  const int n = static_cast<int>(test::ShippedBicycles().size());
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(RunBikeTest(i, false), 0);
  }
}

TEST(BikeTest, ABadIndexIsRefused) { EXPECT_EQ(RunBikeTest(99, true), 2); }

}  // namespace
}  // namespace cranked
