/*
 * Builds the scene in its constructor in a fixed order: the track, a bicycle with one rider on it,
 * the hand-over to the game manager, then one frame, so a test starts from a scene that has
 * already been updated once. Tests act through Hold and Roll, step time through tw() and read the
 * result through the accessors. The raw pointers refer to objects in the World inside tw_ and are
 * not owned here.
 */
#pragma once
// A bicycle of the shipped data on the proving ground, ridden by one of the shipped rider
// characters (the real templates: rig, animator, IK handler, walking character, ragdoll).
#include <string>
#include <vector>

#include "bicycle/BicycleController.h"
#include "bicycle/BicycleStatus.h"
#include "content/loaders/BicycleData.h"
#include "content/loaders/DataPaths.h"
#include "content/loaders/RiderData.h"
#include "content/templates/BicycleTemplates.h"
#include "content/templates/RiderTemplates.h"
#include "content/track/BikeTestTrack.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "race/DriverController.h"
#include "race/GameManager.h"
#include "rider/CyclistAnimController.h"
#include "support/BikeFixture.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace cranked::test {

inline const std::vector<RiderDef>& ShippedRiders() {
  static const std::vector<RiderDef> riders = LoadRiders(DataFile("riders.json"));
  return riders;
}

class RiderFixture {
 public:
  // Both indices count into the shipped lists; at() throws std::out_of_range for one past the end.
  explicit RiderFixture(std::size_t rider = 0, std::size_t bicycle = 0) : tw_(1) {
    track_ = BikeTestTrack::Build();
    platform::GameObject& root = tw_->Instantiate(
        BicycleTemplate(ShippedBicycles().at(bicycle), {RiderTemplate(ShippedRiders().at(rider))}),
        BikeTestTrack::Spawn(BikeTestTrack::kFlat));
    bike_ = root.GetComponent<BicycleController>();
    status_ = root.GetComponent<BicycleStatus>();
    body_ = root.GetComponent<platform::Rigidbody>();
    // Set before the first frame, because nothing else in this fixture tells the game manager
    // which bicycle is ridden.
    track_.gameManager->_currentCycle = bike_;
    track_.gameManager->_cycleRigid = body_;
    rider_ = root.GetComponentInChildren<CyclistAnimController>(true);
    tw_.Frame();
  }

  TestWorld& tw() { return tw_; }
  BicycleController& bike() { return *bike_; }
  BicycleStatus& status() { return *status_; }
  CyclistAnimController& rider() { return *rider_; }
  GameManager& gameManager() { return *track_.gameManager; }
  platform::Rigidbody& body() { return *body_; }
  int respawns() const { return logged_.Count("RespawnPlayer"); }

  void Hold(const char* button, bool on) {
    platform::InputSystem::Of(tw_.world()).HoldNamedButton(button, on);
  }
  // Sets the bicycle rolling straight along +z at `speed` (m/s, negative backwards).
  void Roll(float speed) {
    // The direction is the bicycle's current forward, whichever way it faces by then. Only linear
    // velocity is set; the wheels' spin stays as it was.
    const platform::Vector3 v = bike_->transform().forward() * speed;
    body_->SetVelocity(v);
    for (auto* wheel : {bike_->fWheelRb.get(), bike_->rWheelRb.get()}) {
      if (wheel) wheel->SetVelocity(v);
    }
  }

 private:
  // Declared first, so the World is built before the other members and destroyed after them.
  TestWorld tw_;
  BikeTestTrack track_;
  BicycleController* bike_ = nullptr;
  BicycleStatus* status_ = nullptr;
  platform::Rigidbody* body_ = nullptr;
  CyclistAnimController* rider_ = nullptr;
  LogCapture logged_;  // counts the respawns
};

}  // namespace cranked::test
