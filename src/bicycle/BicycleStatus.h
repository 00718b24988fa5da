#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Template.h"

namespace platform {
class Rigidbody;
}

namespace cranked {

class BicycleController;
class DriverController;

// Crash detection and the bike stand, on the bicycle's root. A hard enough collision throws
// the rider: the next frame swaps the seated rider for a ragdoll carrying the frame's
// momentum, switches the bicycle's control off and opens the respawn flow. Getting off to
// walk parks the bicycle on its stand; getting back on stands it up.
class BicycleStatus final : public platform::Behaviour {
 public:
  bool onBike = true;      // the rider sits on the bicycle
  bool dislodged = false;  // the rider has been thrown off
  float impactThreshold = 0.0f;        // m/s of relative speed that throws the rider on any hit
  float HurdleimpactThreshold = 0.0f;  // m/s that throws the rider on a "Hurdle"
  platform::Template ragdollPrefab;    // the selected character's ragdoll (first frame)
  platform::Ref<platform::GameObject> instantiatedRagdoll;
  platform::Ref<platform::GameObject> inactiveColliders;  // active only while thrown
  platform::Ref<DriverController> _driverController;

  // Parks (0) or stands up (1) the bicycle over a few frames; other values do nothing.
  platform::Routine BikeStand(int instruction);

  void OnCollisionEnter(const platform::Collision& collision) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Throw(bool logPanel);

  bool prevOnBike = false, prevDislodged = false;
  platform::Ref<BicycleController> bicycleController;
  platform::Ref<platform::Rigidbody> rb;
};

}  // namespace cranked
