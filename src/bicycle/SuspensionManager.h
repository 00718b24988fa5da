#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Types.h"
#include "platform/physics/ConfigurableJoint.h"

namespace cranked {

class BicycleController;

// The front fork's travel and the rear swing arm's pitch as spring-dampers on their joints,
// set up on the first frame; every frame the visual suspension parts follow the physics.
class SuspensionManager : public platform::Behaviour {
 public:
  bool enable = false;
  platform::Ref<platform::GameObject> fSuspension;          // holds the fork's configurable joint
  platform::Ref<platform::GameObject> rSuspension;          // holds the swing arm's configurable joint
  float frontSpring = 0.0f, frontDamper = 0.0f;             // fork travel drive, N/m and N·s/m
  float rearSpring = 0.0f, rearDamper = 0.0f;               // swing-arm pitch drive
  platform::Ref<platform::GameObject> chain;                // turns with the swing arm
  platform::Ref<platform::GameObject> frontSuspensionMesh;  // turns with the lower fork
  platform::Ref<platform::GameObject> spring;               // rear shock, squeezed by the arm

 protected:
  void Start() override;
  void Update() override;

 private:
  platform::Ref<BicycleController> bicycleController;
  platform::JointDrive fDrive, rDrive;
  platform::SoftJointLimit fLimit;
  platform::SoftJointLimitSpring fSpring;
  platform::Vector3 initialSpringScale{1.0f};
};

}  // namespace cranked
