/*
 * Checks that a higher balance assist step straightens a tilted bicycle sooner in the air, and
 * that a stored step outside 0 to 3 is brought back into range. The step travels through the
 * preference store, from which the bicycle takes it when the fixture sets it up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "bicycle/BicycleController.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/prefs/PreferenceStore.h"
#include "support/BikeFixture.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace cranked::test {
namespace {

// Roll left after three fixed steps in the air, starting tilted 35 degrees, at an assist step.
float RollAfterAir(int step) {
  BikeFixture f({.bike = 0, .spawn = {0.0f, 6.0f, 0.0f}, .setUp = [step](BicycleController& b) {
                   platform::PreferenceStore::WriteInt("BalanceAssist", step);
                   b.transform().SetRotation(platform::rot(0.0f, 0.0f, 35.0f));
                 }});
  // Short enough that the drop from a height of 6 is still under way, so no ground contact has
  // altered the roll.
  f.Seconds(0.06f);
  EXPECT_EQ(f.bike().balanceAssist, step);
  EXPECT_TRUE(f.bike().isAirborne);
  // Measured as the shortest turn from upright, so an angle of 325 counts as 35.
  const float roll = std::abs(platform::DeltaAngle(0.0f, platform::eul(f.bike().transform().rotation()).z));
  return roll;
}

TEST(BalanceAssist, EachStepStraightensTheFrameSoonerBeforeALanding) {
  const float off = RollAfterAir(0), one = RollAfterAir(1), three = RollAfterAir(3);
  EXPECT_GT(off, 1.0f);  // still leaning without help
  EXPECT_LT(one, off);
  EXPECT_LT(three, one);
}

TEST(BalanceAssist, AStoredStepOutsideTheRangeIsMendedWithOneWarning) {
  struct Case {
    int stored, read;
    bool warns;
  };
  for (const Case c :
       {Case{0, 0, false}, Case{2, 2, false}, Case{3, 3, false}, Case{7, 3, true}, Case{-1, 0, true}}) {
    TestWorld tw;
    platform::PreferenceStore::WriteInt("BalanceAssist", c.stored);
    LogCapture log(LogCapture::Only::Warnings);
    EXPECT_EQ(BicycleController::StoredBalanceAssist(), c.read) << c.stored;
    // The second read must give the same value without another warning.
    EXPECT_EQ(BicycleController::StoredBalanceAssist(), c.read) << c.stored;
    EXPECT_EQ(log.lines().size(), c.warns ? 1u : 0u) << c.stored;
  }
}

}  // namespace
}  // namespace cranked::test
