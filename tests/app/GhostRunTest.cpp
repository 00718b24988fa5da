/*
 * Rides career levels headless through GameRun and checks the ghost files these rides leave and
 * load. Rides that share a data directory are linked by it: the first finish writes the ghost
 * there and the next run on that directory picks it up. One test compares the JSON reports of
 * whole runs, the other steps the world itself and compares ghost and bicycle positions while both
 * move.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameRun.h"
#include "bicycle/BicycleController.h"
#include "platform/core/Transform.h"
#include "race/GameManager.h"
#include "race/GhostRider.h"
#include "race/RideRecorder.h"
#include "race/TimeManager.h"
#include "support/TempDir.h"

namespace cranked {
namespace {

namespace fs = std::filesystem;

// exitOnEnd lets the run stop once the ride ends, so no frame count is needed. Callers change
// single fields for other cases.
RunOptions AutopilotRide(const fs::path& dir, const std::string& ride = "career:1") {
  RunOptions options;
  options.headless = true;
  options.dataDir = dir;
  options.ride = ride;
  options.autopilot = true;
  options.exitOnEnd = true;
  return options;
}

// The exit code check does not stop the function, so a failed run still has its report parsed.
nlohmann::json Ride(const RunOptions& options) {
  GameRun run(options);
  EXPECT_EQ(run.RunHeadless(), 0);
  return nlohmann::json::parse(run.Report());
}

// The first finish keeps a ghost; the next ride has it along, with its splits; "--ghost off"
// leaves it at home; a ride that does not finish writes nothing.
TEST(GhostRun, AFinishedRideKeepsAGhostThatTheNextRideMeets) {
  const test::TempDir tmp("meet");
  const fs::path& dir = tmp.path();
  const auto first = Ride(AutopilotRide(dir));
  EXPECT_EQ(first["ghost"], false);
  EXPECT_TRUE(first["ghostTime"].is_null());
  ASSERT_EQ(first["splits"].size(), static_cast<std::size_t>(first["checkpoints"].get<int>()));
  const fs::path ghost = dir / "ghosts" / "career-01.ghost";
  ASSERT_TRUE(fs::exists(ghost));

  // Same directory, so the file just written is found. The autopilot repeats its ride exactly,
  // which is why time and splits are compared for equality.
  const auto second = Ride(AutopilotRide(dir));
  EXPECT_EQ(second["ghost"], true);
  EXPECT_EQ(second["ghostTime"], first["rideTime"]);
  EXPECT_EQ(second["splits"], first["splits"]);
  EXPECT_GT(second["splits"][0].get<double>(), 1.0);

  RunOptions off = AutopilotRide(dir);
  off.ghost = false;
  EXPECT_EQ(Ride(off)["ghost"], false);

  // A fresh directory is needed, because the first one already holds career-01.ghost and the final
  // check would fail there.
  const test::TempDir otherTmp("unfinished");
  const fs::path& other = otherTmp.path();
  RunOptions unfinished = AutopilotRide(other);
  unfinished.exitOnEnd = false;
  unfinished.maxSeconds = 25.0f;
  EXPECT_EQ(Ride(unfinished)["finished"], false);
  EXPECT_FALSE(fs::exists(other / "ghosts" / "career-01.ghost"));
}

// The ghost of an autopilot ride, played beside a second autopilot ride with the same seed,
// is where that bicycle is (within 1 cm) at every checkpoint and at the finish.
TEST(GhostRun, TheGhostRidesInStepWithTheSameRide) {
  const test::TempDir tmp("step");
  const fs::path& dir = tmp.path();
  Ride(AutopilotRide(dir));
  GameRun run(AutopilotRide(dir));
  platform::World& world = run.world();
  std::size_t checked = 0;
  bool finished = false;
  // At most 7200 frames, which is 120 seconds at 60 frames a second, so a stuck ride ends the
  // loop.
  for (int frame = 0; frame < 60 * 120 && !finished; ++frame) {
    world.Frame(1.0f / 60.0f);
    RideRecorder* recorder = RideRecorder::instance.get();
    GhostRider* ghost = GhostRider::instance.get();
    GameManager* gm = GameManager::instance.get();
    if (!recorder || !ghost || !gm || !gm->_currentCycle) continue;
    finished = gm->_isGameCompleted;
    // Positions are compared only on a frame that added a split or finished the ride; checked
    // holds the number of splits already seen.
    if (recorder->ride().splits.size() == checked && !finished) continue;
    ASSERT_TRUE(ghost->riding());
    // The ghost is asked for its pose at the race time of the event itself: the newest split, or
    // the total time at the finish.
    const float t = finished ? TimeManager::Instance->_totalTime : recorder->ride().splits.back();
    platform::Vector3 at;
    platform::Quaternion turn;
    ASSERT_TRUE(ghost->PoseAt(t, at, turn));
    const platform::Vector3 bike = gm->_currentCycle->transform().position();
    EXPECT_LT(glm::length(at - bike), 0.01f) << "at race time " << t;
    checked = recorder->ride().splits.size();
  }
  EXPECT_TRUE(finished);
  EXPECT_GE(checked, 1u);
}

}  // namespace
}  // namespace cranked
