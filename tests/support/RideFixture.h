#pragma once
#include <cstdint>

#include "platform/core/Ref.h"
#include "platform/core/Template.h"
#include "support/TestWorld.h"

namespace cranked {
class Autopilot;
class BicycleController;
class BicycleStatus;
class GameManager;
class TrackPath;
}  // namespace cranked

namespace cranked::test {

// A track placed at the origin, a race controller and the respawn panels of a HUD, and a
// shipped bicycle with a shipped rider at the start, ridden by the autopilot.
class RideFixture {
 public:
  RideFixture(const platform::Template& track, int bike, int rider, std::uint64_t seed = 1);

  // Runs until the bicycle has passed the finish line's distance along the track, or the
  // time limit (game seconds). True when it got there. With CRANKED_RIDE_TRACE set, prints
  // the ride three times a second (where, how far off the line, how fast).
  bool RideToFinish(float limitSeconds);

  TestWorld& tw() { return tw_; }
  TrackPath& path() { return *path_; }
  BicycleController& bike() { return *bike_; }
  float finishDistance() const { return finish_; }
  float progress() const;
  int falls() const { return falls_; }

 private:
  TestWorld tw_;
  platform::Ref<TrackPath> path_;
  platform::Ref<BicycleController> bike_;
  platform::Ref<BicycleStatus> status_;
  float finish_ = 0.0f;
  int falls_ = 0;
};

}  // namespace cranked::test
