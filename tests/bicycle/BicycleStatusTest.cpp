// Crashes that throw the rider, the respawn prompts they open, and the bike stand.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "race/GameManager.h"
#include "race/GameUIManager.h"
#include "support/BikeFixture.h"
#include "support/LogCapture.h"

namespace cranked {
namespace {

using test::BikeFixture;

struct CrashCase {
  const char* what;
  float lane;   // which beam
  float speed;  // m/s into it; thresholds are 9 (any hit) and 4 (a "Hurdle")
  bool rider;   // with a rider, whose ragdoll makes throwing possible
  int chances;  // RespawnChances
  bool thrown;
};

// Drives the bicycle into a beam 3 m ahead and, if the rider is thrown, checks the state at that
// very frame and again once the prompt has had time to open. At a steady 3 m/s the slowest case
// needs about a second to arrive, so the 1.5 s wait covers each row.
TEST(BicycleStatus, OnlyAHardEnoughHitThrowsTheRiderAndOpensTheRightPrompt) {
  const CrashCase cases[] = {
      {"hard hit", BikeTestTrack::kPlainBeam, 12.0f, true, 3, true},
      {"above hurdle threshold, plain object", BikeTestTrack::kPlainBeam, 5.5f, true, 3, false},
      {"above hurdle threshold, hurdle", BikeTestTrack::kHurdleBeam, 5.5f, true, 3, true},
      {"below hurdle threshold, hurdle", BikeTestTrack::kHurdleBeam, 3.0f, true, 3, false},
      {"no ragdoll template", BikeTestTrack::kPlainBeam, 14.0f, false, 3, false},
      {"no chances left", BikeTestTrack::kPlainBeam, 12.0f, true, 0, true},
      {"negative chances", BikeTestTrack::kPlainBeam, 12.0f, true, -1, true},
  };
  for (const CrashCase& c : cases) {
    SCOPED_TRACE(c.what);
    BikeFixture f({.bike = 1,
                   .spawn = BikeTestTrack::Spawn(c.lane, BikeTestTrack::kBeamZ - 3.0f),
                   .rider = c.rider,
                   .tune = [](BicycleDef& d) {
                     // Both thresholds are pinned here so that the speeds in the table fall on
                     // known sides of them whatever the bicycle's own data says: 3 < 4 < 5.5 < 9 <
                     // 12.
                     d.impactThreshold = 9.0f;
                     d.HurdleimpactThreshold = 4.0f;
                   }});
    // Must be set before the hit, because the count picks the prompt: 1 or more opens the free
    // panel, 0 the ad panel, and a negative count neither.
    f.track().gameManager->RespawnChances = c.chances;
    cranked::test::LogCapture logged;
    // Taken as a reference so that messages logged later show up in it. Further down a bool called
    // logged hides the capture, and the lines are then reached through this name.
    const std::vector<std::string>& lines = logged.lines();
    f.Place(f.Position(), 0.0f, c.speed);
    // RunUntil stops as soon as the flag is up, so the checks below see the state at the throw and
    // not some frames later.
    const bool thrown = f.RunUntil([&] { return f.status().dislodged; }, 1.5f);
    EXPECT_EQ(thrown, c.thrown);
    if (thrown) {
      // Same frame: the ragdoll flies on with the frame's momentum; the bicycle is let go.
      ASSERT_TRUE(f.status().instantiatedRagdoll);
      auto* ragdoll = f.status().instantiatedRagdoll->GetComponentInChildren<platform::Rigidbody>();
      ASSERT_NE(ragdoll, nullptr);
      // Both velocities are read before another frame runs; after that the ragdoll and the bicycle
      // move apart and would no longer match.
      const platform::Vector3 v = f.body().velocity(), rv = ragdoll->velocity();
      EXPECT_NEAR(glm::length(rv - v), 0.0f, 1e-4f);
      EXPECT_FALSE(f.bike().enabled());
      EXPECT_FALSE(f.bike().fPhysicsWheel->GetComponent<platform::Collider>()->enabled());
      EXPECT_FALSE(f.bike().rPhysicsWheel->GetComponent<platform::Collider>()->enabled());
      EXPECT_TRUE(f.status().inactiveColliders->ActiveSelf());
      EXPECT_EQ(f.driver().hurtCries(), 1);
      ASSERT_TRUE(f.driver()._audioSource);
      EXPECT_TRUE(f.driver()._audioSource->clip());  // one of the rider's fall cries
      // The panels are checked only after 1.7 s more, which leaves room for a delay between the
      // throw and the prompt.
      f.Seconds(1.7f);
      EXPECT_EQ(f.track().freeRespawnPanel->ActiveSelf(), c.chances >= 1);
      EXPECT_EQ(f.track().adRespawnPanel->ActiveSelf(), c.chances == 0);
      EXPECT_EQ(f.track().hud->AlreadyCalled, c.chances >= 1);
      const bool logged = std::find(lines.begin(), lines.end(), "RespawnPanelCalledmain") != lines.end();
      // The message belongs to the plain beam only. The hurdle row also has chances left and opens
      // the free panel, yet must not log it.
      EXPECT_EQ(logged, c.chances >= 1 && c.lane == BikeTestTrack::kPlainBeam);
    } else {
      EXPECT_TRUE(f.bike().enabled());
      EXPECT_FALSE(f.status().instantiatedRagdoll);
    }
    logged.Stop();
  }
}

// Keeps the cry and the prompt apart: a hard hit on a rider already thrown cries out again, but
// must not start another respawn prompt.
TEST(BicycleStatus, ASecondHardHitWhileThrownOpensNoSecondPrompt) {
  BikeFixture f(
      {.bike = 1, .spawn = BikeTestTrack::Spawn(BikeTestTrack::kPlainBeam, BikeTestTrack::kBeamZ - 3.0f)});
  cranked::test::LogCapture logged;
  f.Place(f.Position(), 0.0f, 12.0f);
  ASSERT_TRUE(f.RunUntil([&] { return f.status().dislodged; }, 1.5f));
  f.Seconds(1.2f);  // the first cry is over
  platform::Collision again;
  // The second hit is passed straight to the handler with nothing but a relative velocity of 20
  // m/s, so it depends neither on a second obstacle nor on where the loose bicycle has rolled.
  again.relativeVelocity = {0.0f, 0.0f, 20.0f};
  f.status().OnCollisionEnter(again);
  f.Seconds(1.7f);
  logged.Stop();
  EXPECT_EQ(f.driver().hurtCries(), 2);                  // the cry again
  EXPECT_EQ(logged.Count("RespawnPanelCalledmain"), 1);  // but one prompt
  EXPECT_TRUE(f.track().freeRespawnPanel->ActiveSelf());
}

TEST(BicycleStatus, RidingIntoWaterThrowsTheRiderAndEndsTheStuntSection) {
  BikeFixture f({.bike = 0, .spawn = BikeTestTrack::Spawn(BikeTestTrack::kWater, 10.0f)});
  // Raised by hand first, so that finding it down after the fall proves the water cleared it.
  f.track().gameManager->_performStunt = true;
  f.Place(f.Position(), 0.0f, 6.0f);
  ASSERT_TRUE(f.RunUntil([&] { return f.status().dislodged; }, 3.0f));
  EXPECT_TRUE(f.track().gameManager->_isdidislodgedinWater);
  EXPECT_FALSE(f.track().gameManager->_performStunt);
  EXPECT_EQ(f.driver().hurtCries(), 1);
  // The HUD is checked before any more time passes: it is marked as called and its controls are
  // hidden at the throw itself, while the panel is looked for only after the wait below.
  EXPECT_TRUE(f.track().hud->AlreadyCalled);
  EXPECT_FALSE(f.track().hud->ControlButtons->ActiveSelf());
  f.Seconds(1.7f);
  EXPECT_TRUE(f.track().freeRespawnPanel->ActiveSelf());
}

TEST(BicycleStatus, BackOnAfterAThrowRemovesTheRagdollAndRestoresTheBicycle) {
  BikeFixture f(
      {.bike = 1, .spawn = BikeTestTrack::Spawn(BikeTestTrack::kPlainBeam, BikeTestTrack::kBeamZ - 3.0f)});
  f.Place(f.Position(), 0.0f, 12.0f);
  ASSERT_TRUE(f.RunUntil([&] { return f.status().dislodged; }, 1.5f));
  f.Seconds(0.5f);
  // Clearing the flag is the whole request to get back on. The status has to notice the change by
  // itself in the next frames and undo what the throw did, which is why two frames run before the
  // checks.
  f.status().dislodged = false;
  f.Frames(2);
  EXPECT_FALSE(f.status().instantiatedRagdoll);
  EXPECT_TRUE(f.bike().enabled());
  EXPECT_TRUE(f.bike().fPhysicsWheel->GetComponent<platform::Collider>()->enabled());
  EXPECT_FALSE(f.status().inactiveColliders->ActiveSelf());
  // The centre of mass must return to the offset in the bicycle's data, or the bicycle would
  // handle differently after each fall.
  EXPECT_NEAR(glm::length(f.body().centerOfMass() - f.def().centerOfMassOffset), 0.0f, 1e-5f);
}

TEST(BicycleStatus, GettingOffParksOnTheStandAndGettingOnStandsItUp) {
  BikeFixture f({.bike = 3});
  f.Seconds(0.5f);
  // Parking is started by this flag alone; the steps that follow check the order: controller off
  // and bars turned first, then the lean, then the freeze.
  f.status().onBike = false;
  f.Seconds(0.3f);
  EXPECT_FALSE(f.bike().enabled());
  EXPECT_NEAR(f.bike().customSteerAxis, -1.0f, 0.01f);  // bars at full left lock
  f.Seconds(1.5f);
  EXPECT_NEAR(f.Roll(), 5.0f, 0.3f);
  EXPECT_EQ(f.body().constraints(), platform::RigidbodyConstraints::FreezeAll);
  f.Seconds(1.0f);
  EXPECT_NEAR(f.Roll(), 5.0f, 0.3f);  // frozen there

  f.status().onBike = true;
  f.Seconds(0.4f);
  EXPECT_NEAR(f.Roll(), 0.0f, 0.5f);
  EXPECT_TRUE(f.bike().enabled());
  EXPECT_EQ(f.body().constraints(), platform::RigidbodyConstraints::None);
  // Cleared constraints alone do not prove the bicycle is free, so it has to pull away under the
  // throttle as well.
  f.Key(platform::Key::W, true);
  f.Seconds(1.0f);
  EXPECT_GT(f.ForwardSpeed(), 1.0f);
}

}  // namespace
}  // namespace cranked
