#pragma once
#include <cstddef>

#include "platform/core/Ref.h"
#include "platform/math/Types.h"

namespace platform {
class InputSystem;
class World;
}  // namespace platform

namespace cranked {

class BicycleController;
class BicycleStatus;
class TrackPath;

// A test rider: rides the placed track through the real inputs only — the keyboard's
// "Horizontal" and "Vertical" axes, Left Shift to sprint, Space to hop, the "Respawn" touch
// button after a fall — never by moving bodies. It steers for a point ahead on the track's
// centre line, paces its speed for hurdles and bends, and hops hurdles.
class Autopilot {
 public:
  // Feeds the world's input from now on.
  static void AttachTo(platform::World& world);

  // One input step (gameTime in scaled seconds).
  void Step(platform::InputSystem& input, float gameTime);

  // Farthest distance along the centre line reached so far, metres.
  float progress() const { return progress_; }

 private:
  bool Find(platform::World& world);
  float TargetSpeed(float along, float topSpeed) const;
  // Lets go of the steering and pace keys.
  void ReleaseKeys(platform::InputSystem& input);
  // The pieces of a step, in the order Step runs them. The two waits return true while the
  // pilot waits (for the race clock, for the respawn prompt) and rides no further this step.
  bool WaitForStart(platform::InputSystem& input);
  bool WaitForRespawn(platform::InputSystem& input, float gameTime);
  // Pulses the steer keys toward a point ahead on the line (`along` metres in, `dt` the
  // frame time); returns the heading error to that point, degrees, + to the right.
  float Steer(platform::InputSystem& input, platform::Vector3 position, platform::Vector3 velocity,
              float speed, float along, float dt);
  // Pedal, coast, brake or back off, and sprint, for the speed wanted here.
  void Pace(platform::InputSystem& input, float speed, float along, float headingError, float gameTime);
  void HopHurdles(platform::InputSystem& input, float speed, float along, float dt);

  platform::Ref<BicycleController> bike_;
  platform::Ref<BicycleStatus> status_;
  platform::Ref<TrackPath> path_;
  std::size_t nearest_ = 0;
  float progress_ = 0.0f;
  bool hopHeld_ = false;
  bool respawnHeld_ = false;
  float thrownSince_ = -1.0f;
  int steer_ = 0, throttle_ = 0;
  float slowSince_ = -1.0f;     // game time the bicycle stopped making way under pedalling
  float backingUntil_ = -1.0f;  // game time until which it backs off an obstacle
  bool sprint_ = false;
  bool skipHeld_ = false, skipped_ = false;
};

}  // namespace cranked
