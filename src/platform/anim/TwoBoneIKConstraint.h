#pragma once
#include "platform/anim/RigConstraint.h"

namespace platform {

// Bends a chain root -> mid -> tip so the tip reaches the target (or, out of
// reach, the chain points straight at it); the optional hint chooses the side
// the mid joint bends toward. The tip also takes the target's rotation by
// `targetRotationWeight`.
class TwoBoneIKConstraint final : public RigConstraint {
 public:
  struct Data {
    Ref<Transform> root, mid, tip;
    Ref<Transform> target;
    Ref<Transform> hint;  // may be empty
    float targetPositionWeight = 1.0f;
    float targetRotationWeight = 1.0f;
    float hintWeight = 1.0f;
    // Keep the tip's rotation relative to the target's as it was when the rig was built, so
    // the target's turns are added to the tip's own pose instead of replacing it.
    bool maintainTargetRotationOffset = false;
  } data;

  void Bind() override;
  void Evaluate(float w) override;
  void CollectDriven(std::vector<Transform*>& out) const override;
  std::size_t Signature() const override;

 private:
  Quaternion rotationOffset_ = kIdentityRotation;
};

}  // namespace platform
