#pragma once
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Template.h"
#include "platform/input/Key.h"

namespace platform {
class Animator;
class GameObject;
class Rig;
}  // namespace platform

namespace cranked {

class BicycleController;
class BicycleStatus;

// Drives the rider's animation state machine from the bicycle and blends the rider's IK
// in and out: forward speed and airborne flag go to the animator, the left foot moves
// between pedal and ground as the idle clips start and stop, a thrown rider stays hidden
// until "Respawn", and "Return" gets the rider off the bicycle (swapping in the walking
// character) and back on.
class CyclistAnimController final : public platform::Behaviour {
 public:
  bool _maleDriver = true;
  platform::Ref<BicycleController> bicycleController;  // found at start
  platform::Ref<platform::Animator> anim;              // found at start
  std::string clipInfoCurrent;                         // clip on the animator's first layer this frame
  std::string clipInfoLast;                            // the name seen by the previous comparison
  float speed = 0.0f;                                  // bicycle's forward speed, m/s
  bool isAirborne = false;
  platform::Ref<platform::GameObject> hipIK;           // multi-parent constraint holder
  platform::Ref<platform::GameObject> chestIK;         // two-bone IK holder
  platform::Ref<platform::GameObject> leftFootIK;      // two-bone IK, foot on the pedal
  platform::Ref<platform::GameObject> leftFootIdleIK;  // two-bone IK, foot on the ground
  platform::Ref<platform::GameObject> rightFootIK;     // two-bone IK holder
  platform::Ref<platform::GameObject> headIK;          // multi-aim constraint holder
  platform::Ref<BicycleStatus> bicycleStatus;          // found at start
  platform::Ref<platform::Rig> rig;                    // parent of hipIK; found at start
  bool onOffBike = false;
  platform::Ref<platform::GameObject> cyclist;            // the riding model
  platform::Ref<platform::GameObject> externalCharacter;  // walking character; may be empty
  float waitTime = 0.0f;                                  // s of lock-out after a get-off or get-on
  float prevLocalPosX = 0.0f;
  platform::Template _CyclistRagdoll;

  // Timed ramps (offset 0 or 1); public so the scene's events can start them.
  platform::Routine LeftFootIK(int offset);
  platform::Routine LeftFootIdleIK(int offset);
  platform::Routine AdjustRigWeight(int offset);

 protected:
  void Start() override;
  void Update() override;

 private:
  float ForwardSpeed() const;
  // A press of "Respawn" brings the rider back once: after it has, the button must be let go
  // before it brings back a rider thrown again, so holding it (or a fall in the moment after
  // a respawn) never spends a second chance.
  bool respawnPressSpent_ = false;
  // The named button "Return" or "Respawn": the touch button, or the key or pad button
  // bound to it. Neither reaches a rider outside a ride (no race controller in the scene).
  bool ButtonHeld(const char* name) const;
  void PlaceExternalCharacter();
  void SetConstraintWeight(const platform::Ref<platform::GameObject>& holder, float w) const;
  float ConstraintWeight(const platform::Ref<platform::GameObject>& holder) const;
};

}  // namespace cranked
