#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class ConfigurableJoint;
class GameObject;
class Transform;
}  // namespace platform

namespace cranked {

class BicycleController;

// Sits on the root of the rider's ragdoll. On the ragdoll's first frame it takes the thrown
// rider's place and pose, sets up every joint and body (launched with the bicycle's
// velocity) and gives each jointed bone a RagdollJointConfig that drives it toward the
// matching bone of an animated copy (tagged "AnimationToFollow", bones tagged limbTag).
class RagdollJointImitation final : public platform::Behaviour {
 public:
  std::string limbTag = "TrackedLimb";
  platform::Ref<platform::GameObject> CharacterCopyPosition;    // the riding character
  platform::Ref<platform::GameObject> CharacterCopyAnimations;  // the animated copy
  platform::Ref<BicycleController> bicycleController;
  platform::Ref<platform::Transform> animRoot;  // the copy's "mixamorig:Hips"
  std::int32_t bodyPartMass = 1;
  float jointAngularDamping = 100.0f;
  float Stiffness = 1000.0f;
  float launchVelocityMultiplier = 1.0f;
  std::vector<platform::Ref<platform::Transform>> allAnimTrans;
  std::vector<platform::Ref<platform::ConfigurableJoint>> confJoints;

  // The rider's bone rotations onto the ragdoll, then the ragdoll's onto the animated copy
  // (bones matched by name).
  void CopyInitialPositions();
  void PopulateArrays();
  void AddJointFollowScript();

 protected:
  void Start() override;
  void OnDisable() override;
};

}  // namespace cranked
