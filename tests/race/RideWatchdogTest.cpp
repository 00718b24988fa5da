// No dead ends: the "back to checkpoint" control and the automatic reset of a bicycle that
// is off the riding area or gets nowhere, in the real gameplay scene.
#include <gtest/gtest.h>

#include "RideScene.h"
#include "bicycle/BicycleController.h"
#include "bicycle/BicycleStatus.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "race/GameManager.h"
#include "race/GameUIManager.h"
#include "race/RideWatchdog.h"
#include "race/TrackPath.h"

namespace cranked {
namespace {

using platform::Key;
using platform::Vector3;

constexpr float kFrame = test::TestWorld::kFrameTime;

// The bicycle is sent back once, `within` seconds of `from` (a moment the test names), to the
// start with a chance used and counted as a fall; then it is left alone.
void ExpectOneReset(Riding& r, const std::function<bool()>& from, float within, float atLeast) {
  const float t0 = r.ride.Until(from, 30.0f);
  ASSERT_GE(t0, 0.0f);
  const float t1 = r.ride.Until([&] { return r.ride.gm().checkpointReturns > 0; }, within + 1.0f);
  ASSERT_GE(t1, 0.0f) << "no reset";
  EXPECT_GE(t1, atLeast - 2 * kFrame);
  EXPECT_LE(t1, within + 3 * kFrame);
  EXPECT_EQ(r.ride.gm().RespawnChances, 2);
  EXPECT_FALSE(r.status().dislodged);
  EXPECT_LT(r.StartDistance(), 5.0f) << "back at the start";
  r.ride.Run(8.0f);
  EXPECT_EQ(r.ride.gm().checkpointReturns, 1) << "one stop, one reset";
}

TEST(RideWatchdog, ARideOffTheTrackIsSentBackTwoSecondsAfterItLeavesTheArea) {
  Riding r(1);
  r.Put(20.0f, 45.0f, 0.0f, 6.0f);  // heading off to the right
  r.Key(Key::W, true);
  ExpectOneReset(
      r, [&] { return !r.watchdog().progress().onArea(); }, RideWatchdog::kOffAreaSeconds,
      RideWatchdog::kOffAreaSeconds);
}

TEST(RideWatchdog, ASlowBicycleStuckInAGapIsSentBackAfterFiveSecondsOfPedalling) {
  Riding r(2);
  float gap = -1.0f;
  for (const TrackPath::Marker& m : r.path().markers)
    if (m.kind == TrackPath::Marker::Kind::Gap && gap < 0.0f) gap = m.distance;
  ASSERT_GT(gap, 0.0f);
  // Unhurt by the drop into the pit and the bump against its far wall: this is about a
  // bicycle that is stuck, not one that crashed.
  r.status().impactThreshold = r.status().HurdleimpactThreshold = 1000.0f;
  r.Put(gap - 1.5f, 0.0f, 0.0f, 1.0f);
  r.Key(Key::W, true);
  // It drops into the pit within a second or so and stands against the far wall, pedalled:
  // five seconds of that send it back.
  ExpectOneReset(
      r, [&] { return r.watchdog().progress().along() > gap; }, RideWatchdog::kStuckSeconds + 1.5f,
      RideWatchdog::kStuckSeconds);
}

TEST(RideWatchdog, PedallingTheWrongWayIsNoProgress) {
  Riding r(1);
  r.Put(30.0f, 180.0f, 0.0f, 0.0f);
  r.Key(Key::W, true);
  ExpectOneReset(
      r, [] { return true; }, RideWatchdog::kStuckSeconds, RideWatchdog::kStuckSeconds);
}

TEST(RideWatchdog, NeverInTheCountdownOrWhilePaused) {
  Ride ride(0, 1);
  ride.gm().SkipIntro();
  ride.Until([&] { return Shown(ride.hud().StartCounter); }, 5.0f);
  BicycleController& bike = *ride.gm()._currentCycle;
  bike.transform().SetPosition(bike.transform().position() + Vector3(30.0f, 0.0f, 0.0f));
  ride.Run(3.5f);  // the countdown: off the area all along
  EXPECT_FALSE(ride.clock()._timeStart);
  EXPECT_EQ(ride.gm().checkpointReturns, 0);
  ride.Until([&] { return ride.clock()._timeStart; }, 2.0f);
  ride.Run(1.0f);
  ride.hud().PauseBtn();
  ride.Run(5.0f);
  EXPECT_EQ(ride.gm().checkpointReturns, 0);
  ride.hud().Resume();
  const float t = ride.Until([&] { return ride.gm().checkpointReturns > 0; }, 3.0f);
  EXPECT_NEAR(t, RideWatchdog::kOffAreaSeconds - 1.0f, 3 * kFrame) << "the paused time does not count";
}

TEST(RideWatchdog, TheCheckpointControlCountsAsAFall) {
  struct Case {
    int chances;
    bool key;  // Backspace, else the on-screen button's named button
  };
  for (const Case c : {Case{2, true}, Case{2, false}, Case{0, true}}) {
    SCOPED_TRACE(c.chances);
    Riding r(1, c.chances);
    r.Key(Key::W, true);
    r.ride.Run(3.0f);
    auto& input = platform::InputSystem::Of(r.ride.tw().world());
    if (c.key)
      r.Key(Key::Backspace, true);
    else
      input.HoldNamedButton("BackToCheckpoint", true);
    r.ride.Run(kFrame);
    if (c.key)
      r.Key(Key::Backspace, false);
    else
      input.HoldNamedButton("BackToCheckpoint", false);
    if (c.chances > 0) {
      // At once: back at the start, standing, a chance used, one fall.
      EXPECT_EQ(r.ride.gm().RespawnChances, c.chances - 1);
      EXPECT_EQ(r.ride.gm().checkpointReturns, 1);
      EXPECT_FALSE(r.status().dislodged);
      EXPECT_LT(r.StartDistance(), 2.0f);
      EXPECT_LT(glm::length(r.bike().rb->velocity()), 0.5f);
    } else {
      // The last chance: thrown as a fall is, and the rewarded-respawn offer follows.
      EXPECT_TRUE(r.status().dislodged);
      r.ride.Run(1.7f);
      EXPECT_TRUE(Shown(r.ride.hud().WatchAdToSpawnPanel));
    }
  }
}

// Out of respawns, an automatic reset throws the rider where the bicycle is (no move, no
// return counted) and the out-of-respawns offer follows. While the offer counts down and
// the failure panel stands, nothing sends the bicycle back or counts another fall; an offer
// taken and the respawn it gives are watched again from the respawn place.
TEST(RideWatchdog, OutOfRespawnsNothingSendsTheBicycleBackWhileTheOfferIsUp) {
  for (const bool taken : {false, true}) {
    SCOPED_TRACE(taken ? "offer taken" : "offer left");
    Riding r(1, 0);
    GameManager& gm = r.ride.gm();
    GameUIManager& hud = r.ride.hud();
    const auto offThrow = [&](int resetsBefore) {
      r.Put(20.0f, 45.0f, 0.0f, 6.0f);  // heading off to the right
      r.Key(Key::W, true);
      ASSERT_GE(r.ride.Until([&] { return r.status().dislodged; }, RideWatchdog::kOffAreaSeconds + 3.0f),
                0.0f);
      EXPECT_EQ(r.watchdog().resets(), resetsBefore + 1);
      EXPECT_GT(r.StartDistance(), 15.0f) << "thrown where it was, not sent back";
      ASSERT_GE(r.ride.Until([&] { return Shown(hud.WatchAdToSpawnPanel); }, 2.0f), 0.0f);
    };
    offThrow(0);
    if (taken) {
      gm.GiveExtraRespawnChance();
      ASSERT_GE(r.ride.Until([&] { return Shown(hud.FreeReSpawnPanel); }, 1.0f), 0.0f);
      r.Key(Key::R, true);
      ASSERT_GE(r.ride.Until([&] { return !r.status().dislodged; }, 1.0f), 0.0f);
      r.Key(Key::R, false);
      EXPECT_EQ(gm.RespawnChances, 0);
      EXPECT_LT(r.StartDistance(), 5.0f) << "respawned at the start";
      r.ride.Run(1.0f);
      offThrow(1);  // watched again: the next stop off the area throws again
    }
    // The pedal held through the whole countdown and the failure panel after it.
    const int resets = r.watchdog().resets();
    Vector3 last = r.bike().transform().position();
    for (float t = 0.0f; t < 14.0f; t += kFrame) {
      r.ride.tw().Frame();
      const Vector3 now = r.bike().transform().position();
      ASSERT_LT(glm::length(now - last), 1.0f) << "moved at " << t << " s";
      last = now;
      ASSERT_EQ(r.watchdog().resets(), resets) << "at " << t << " s";
      ASSERT_EQ(gm.checkpointReturns, 0) << "at " << t << " s";
      ASSERT_TRUE(r.status().dislodged) << "at " << t << " s";
    }
    EXPECT_TRUE(Shown(hud.LevelFailedPanel));
  }
}

}  // namespace
}  // namespace cranked
