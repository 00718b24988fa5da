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
    Ref<Transform> hint; // may be empty
    float targetPositionWeight = 1.0f;
    float targetRotationWeight = 1.0f;
    float hintWeight = 1.0f;
  } data;

  void Evaluate(float w) override;
  void CollectDriven(std::vector<Transform *> &out) const override;
  std::size_t Signature() const override;
};

} // namespace platform
