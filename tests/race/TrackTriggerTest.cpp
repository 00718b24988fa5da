/*
 * Drives the rider's trigger callbacks and two game-manager actions directly, with no physics
 * contact needed. Each case builds a fresh ride from a mode and a level number, makes a tagged
 * zone, hands its collider to the driver on the current cycle and reads the result from the game
 * manager, the HUD and the stunt handler. Mode 1 is the one in which the stunt progress counter is
 * checked. The zone must be made after the ride, and delayed effects show only once the ride has
 * been run for a while.
 */
#include <gtest/gtest.h>

#include <string>

#include "RideScene.h"
#include "bicycle/BicycleController.h"
#include "bicycle/BicycleStatus.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "race/DriverController.h"
#include "race/MegaStuntModeHandler.h"

namespace cranked {
namespace {

constexpr float kFrame = test::TestWorld::kFrameTime;

// Names the object after its tag, so "Water" gives "WaterZone". The driver is handed the collider
// itself, so the box keeps its default size and place.
platform::Collider& Zone(const std::string& tag) {
  platform::GameObject& g = platform::GameObject::Create(tag + "Zone");
  g.SetTag(tag);
  return g.AddComponent<platform::BoxCollider>();
}

// Looked up afresh on each call and dereferenced unchecked: a current cycle carrying this
// component must exist.
DriverController& Driver(Ride& ride) {
  return *ride.gm()._currentCycle->gameObject().GetComponent<DriverController>();
}
BicycleStatus& Status(Ride& ride) {
  return *ride.gm()._currentCycle->gameObject().GetComponent<BicycleStatus>();
}

TEST(TrackTriggers, ACheckpointCountsOnceAndOnlyTheStuntTrackCountsProgress) {
  for (int mode : {0, 1}) {
    Ride ride(mode, 1);
    platform::Collider& cp = Zone("CheckPoint");
    Driver(ride).OnTriggerEnter(cp);
    EXPECT_FALSE(cp.gameObject().ActiveSelf()) << "switched off at the first pass";
    EXPECT_EQ(ride.gm()._LastCheckPoint.get(), &cp.gameObject().transform());
    EXPECT_TRUE(Shown(ride.hud().checkPointImg));
    if (mode == 1) {
      EXPECT_EQ(MegaStuntModeHandler::Instance->_curentCpNum, 1);
      EXPECT_EQ(ride.hud()._progressText->text, "3%");
    }
    ride.Run(1.6f);
    EXPECT_FALSE(Shown(ride.hud().checkPointImg)) << "the notice hides itself";
  }
}

TEST(TrackTriggers, FinishLinesEndTheRideOnceAndNeverForAThrownRider) {
  struct Case {
    int mode;
    const char* tag;
    bool thrown;
    bool completes;
    int progress;  // stunt steps counted
  };
  const Case cases[] = {{0, "FinishLine", false, true, 0},
                        {0, "FinishLine", true, false, 0},
                        {1, "MegaFinishLine", false, true, 1},
                        {1, "MegaFinishLine", true, false, 0}};
  // Only a rider still on the bike completes the ride: the thrown cases expect no completion, no
  // celebration and a stunt count of 0.
  for (const Case& c : cases) {
    Ride ride(c.mode, 1);
    Status(ride).dislodged = c.thrown;
    platform::Collider& finish = Zone(c.tag);
    Driver(ride).OnTriggerExit(finish);
    Driver(ride).OnTriggerExit(finish);  // a second exit does nothing
    EXPECT_EQ(ride.gm()._isGameCompleted, c.completes) << c.tag << c.thrown;
    EXPECT_EQ(Driver(ride).celebRequests(), c.completes ? 1 : 0) << c.tag << c.thrown;
    if (c.mode == 1) {
      EXPECT_EQ(MegaStuntModeHandler::Instance->_curentCpNum, c.progress);
    }
    if (c.completes) {
      EXPECT_FALSE(ride.clock()._timeStart);
    }
  }
}

TEST(TrackTriggers, WaterOpensOnePromptPerFallAndFreezesTheCamera) {
  for (int chances : {3, 0}) {
    Ride ride(0, 1);
    ride.gm().RespawnChances = chances;
    platform::Collider& water = Zone("Water");
    Driver(ride).OnTriggerEnter(water);
    Driver(ride).OnTriggerEnter(water);  // ignored: already thrown
    EXPECT_TRUE(ride.gm()._isdidislodgedinWater);
    EXPECT_TRUE(Shown(ride.gm()._WaterSplashParticle));
    EXPECT_FALSE(Shown(ride.hud().ControlButtons));
    EXPECT_EQ(Driver(ride).hurtCries(), 1);
    // Two frames past 1.5 seconds leave room for a delay of that length to end on a frame
    // boundary. Which panel opens then depends on the chances left: 3 shows the free respawn, 0
    // the ad offer.
    ride.Run(1.5f + 2 * kFrame);
    EXPECT_EQ(Shown(ride.hud().FreeReSpawnPanel), chances > 0) << chances;
    EXPECT_EQ(Shown(ride.hud().WatchAdToSpawnPanel), chances == 0) << chances;
  }
}

TEST(TrackTriggers, BrakesAndNextLevel) {
  Ride ride(0, 1);
  platform::Rigidbody& rb = *ride.gm()._cycleRigid;
  rb.SetKinematic(false);
  // One call takes off 500/60, about 8.33: 20 falls to about 11.67, while 5 stops at 0 instead of
  // turning into -3.33 and rolling backwards.
  for (const auto& [speed, after] : {std::pair{20.0f, 20.0f - 500.0f / 60.0f}, {5.0f, 0.0f}, {0.0f, 0.0f}}) {
    rb.SetVelocity({0.0f, 0.0f, speed});
    ride.gm().ApplyBrakes(rb);
    EXPECT_NEAR(rb.velocity().z, after, 0.05f) << speed;
  }
  // Level 15 is the last and wraps to 1. The level number is static, so each pair sets its own
  // start.
  for (const auto& [from, to] : {std::pair{14, 15}, {15, 1}, {1, 2}}) {
    LevelSelManager::levelNumber = from;
    ride.gm().NextLevel();
    EXPECT_EQ(LevelSelManager::levelNumber, to) << from;
  }
}

}  // namespace
}  // namespace cranked
