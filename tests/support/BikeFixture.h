#pragma once
// A headless world with the bicycle proving ground and one real bicycle template on it,
// driven through the platform's input (keys, axes, scripted input) like a player would.
#include <functional>
#include <string>
#include <vector>

#include "bicycle/BicycleController.h"
#include "bicycle/BicycleStatus.h"
#include "content/loaders/BicycleData.h"
#include "content/track/BikeTestTrack.h"
#include "platform/core/Behaviour.h"
#include "platform/input/Key.h"
#include "platform/physics/Rigidbody.h"
#include "race/DriverController.h"
#include "support/TestWorld.h"

namespace cranked::test {

// Runs `probe` in every fixed step right after the bicycle's own step (before Bullet's).
class StepProbe : public platform::Behaviour {
 public:
  std::function<void()> probe;

 protected:
  void FixedUpdate() override {
    if (probe) probe();
  }
};

struct BikeOptions {
  int bike = 0;
  platform::Vector3 spawn{0.0f, 0.0f, 0.0f};
  float yaw = 0.0f;
  bool rider = true;  // seat the simple rider, whose ragdoll lets crashes throw
  std::uint64_t seed = 1;
  // Touch buttons to create before the bicycle wakes ("Wheelie", "BHop", ...).
  std::vector<std::string> buttons;
  // Applied to the bicycle's record before it is built.
  std::function<void(BicycleDef&)> tune;
  // Frames the World runs before the bicycle is created.
  int framesBeforeSpawn = 0;
  // Applied to the controller after it is built and before its first frame.
  std::function<void(BicycleController&)> setUp;
};

class BikeFixture {
 public:
  explicit BikeFixture(BikeOptions options = {});

  platform::World& world() { return tw_.world(); }
  TestWorld& tw() { return tw_; }
  BikeTestTrack& track() { return track_; }
  BicycleController& bike() { return *bike_; }
  BicycleStatus& status() { return *status_; }
  DriverController& driver() { return *driver_; }
  platform::Rigidbody& body() { return *body_; }
  platform::Rigidbody& frontWheel() { return *bike_->fWheelRb; }
  platform::Rigidbody& rearWheel() { return *bike_->rWheelRb; }
  const BicycleDef& def() const { return def_; }
  MobileButtonHandler* Button(const std::string& name);

  void Key(platform::Key key, bool down);
  void Axis(const char* axis, float value);
  // Plays a ScriptedInput JSON array from now (its times count from the World's start).
  void Script(const std::string& json);
  // Advances whole frames at the fixture's frame time.
  void Seconds(float s) { tw_.Seconds(s); }
  void Frames(int n) { tw_.Frames(n); }
  // Advances until `done` or `limit` seconds; true when done.
  bool RunUntil(const std::function<bool()>& done, float limit);
  // Calls `probe` after each of the bicycle's physics steps.
  void Probe(std::function<void()> probe);

  float Speed() { return glm::length(body_->velocity()); }
  float ForwardSpeed();
  platform::Vector3 Position();
  float Heading();  // eul y of the frame, degrees in [0, 360)
  // Roll and pitch of the frame as signed degrees.
  float Roll();
  float Pitch();
  // Puts the bicycle at `p` facing `yaw`, upright, moving forward at `speed`, wheels spinning
  // to match.
  void Place(platform::Vector3 p, float yaw, float speed);

 private:
  TestWorld tw_;
  BikeTestTrack track_;
  BicycleDef def_;
  BicycleController* bike_ = nullptr;
  BicycleStatus* status_ = nullptr;
  DriverController* driver_ = nullptr;
  platform::Rigidbody* body_ = nullptr;
  StepProbe* probe_ = nullptr;
};

// The six or more bicycles of the shipped data.
const std::vector<BicycleDef>& ShippedBicycles();

}  // namespace cranked::test
