#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Types.h"
#include "platform/physics/JointDrive.h"

namespace platform {
class ConfigurableJoint;
class GameObject;
class Transform;
}  // namespace platform

namespace cranked {

class RagdollJointImitation;

// Drives one ragdoll joint toward the local rotation of its animated bone (relative to
// that bone's starting rotation), after all frame updates. Added by RagdollJointImitation.
class RagdollJointConfig final : public platform::Behaviour {
 public:
  bool invert = false;          // no behaviour reads it
  float torqueForce = 0.0f;     // spring of the angular drive
  float angularDamping = 0.0f;  // damper of the angular drive
  float maxForce = 0.0f;
  float springForce = 0.0f;    // linear-limit spring
  float springDamping = 0.0f;  // linear-limit damper
  platform::Vector3 targetVel{0, 0, 0};
  platform::Ref<platform::Transform> target;  // the animated bone; may stay empty
  platform::Ref<platform::GameObject> limb;   // no behaviour reads it
  platform::JointDrive drive;
  platform::SoftJointLimitSpring spring;
  platform::Ref<platform::ConfigurableJoint> joint;
  platform::Quaternion startingRotation = platform::kIdentityRotation;
  platform::Ref<RagdollJointImitation> ragdollJointImitation;
  bool onAnimatorIK = false;

 protected:
  void Start() override;
  void LateUpdate() override;
};

}  // namespace cranked
