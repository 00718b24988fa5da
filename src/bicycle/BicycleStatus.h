#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Template.h"
#include "platform/math/Types.h"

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
  // Impact speeds (see ImpactSpeed) above which a collision throws the rider: any object, and
  // an object tagged "Hurdle".
  float impactThreshold = 0.0f;        // m/s
  float HurdleimpactThreshold = 0.0f;  // m/s
  platform::Template ragdollPrefab;    // the selected character's ragdoll (first frame)
  platform::Ref<platform::GameObject> instantiatedRagdoll;
  platform::Ref<platform::GameObject> inactiveColliders;  // active only while thrown
  platform::Ref<DriverController> _driverController;

  // Parks (0) or stands up (1) the bicycle over a few frames; other values do nothing.
  platform::Routine BikeStand(int instruction);

  // A wheel meets something at a tilt from the frame's up at least this large: a wall, a bar,
  // a landing nose-first, a bicycle falling on its side. Below it the wheel meets ground it
  // can roll on, however hard (a clean landing). A tail-first landing tilts the other way
  // and is not counted (the front wheel comes down after it, as out of a wheelie).
  static constexpr float kWheelImpactTilt = 45.0f;  // degrees

  // How hard a collision that just began hits, in m/s: the speed at which the two parties
  // close along the contact normal, so that a glancing brush along a railing counts little
  // and a head-on hit fully. `normal` points from the other party toward this one; all
  // vectors are in the frame's local axes (x right, y up, z forward). The frame (where the
  // rider sits) counts every closing speed; a wheel only a hit tilted kWheelImpactTilt or
  // more from the frame's up, leaning or nose-down (a nose-up tilt is left out), and 0
  // otherwise.
  static float ImpactSpeed(platform::Vector3 relativeVelocity, platform::Vector3 normal, bool wheel);

  // Throws the rider as a hard hit does (the fall cry and the respawn decision with it),
  // whatever the speed; nothing without a ragdoll template.
  void ThrowRider();

  // An automatic air stunt ran in the jump now ending (its landing's wheel hits are the
  // game's); kept and put back with the ride by section practice.
  bool stuntJump() const { return stuntJump_; }
  void SetStuntJump(bool on) { stuntJump_ = on; }

  // A collision that began on the frame body.
  void OnCollisionEnter(const platform::Collision& collision) override;
  // A collision that began on one of the physics wheels (relayed by WheelImpactRelay).
  void OnWheelCollisionEnter(const platform::Collision& collision);

 protected:
  void Start() override;
  void Update() override;

 private:
  void Judge(const platform::Collision& collision, bool wheel);
  void Throw(bool logPanel);

  bool prevOnBike = false, prevDislodged = false;
  // An automatic air stunt ran in the jump now ending: its landing is the game's, not the
  // rider's, so the wheels' tilt is not held against it (the frame still counts).
  bool stuntJump_ = false;
  platform::Ref<BicycleController> bicycleController;
  platform::Ref<platform::Rigidbody> rb;
};

}  // namespace cranked
