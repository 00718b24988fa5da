#pragma once
#include <vector>

#include "platform/anim/RigConstraint.h"

namespace platform {

// Turns the constrained object so its local `aimAxis` points at the weighted
// average position of the sources, then twists it about that line so its local
// `upAxis` comes as close as it can to `worldUp`. With the offset kept, the
// rotation between that aimed pose and the pose at build time is kept.
class MultiAimConstraint final : public RigConstraint {
 public:
  struct Data {
    Ref<Transform> constrainedObject;
    std::vector<WeightedTransform> sourceObjects;
    Vector3 aimAxis{0, 0, 1};
    Vector3 upAxis{0, 1, 0};
    Vector3 worldUp{0, 1, 0};
    bool useWorldUp = true;
    bool maintainOffset = false;
  } data;

  void Bind() override;
  void Evaluate(float w) override;
  void CollectDriven(std::vector<Transform*>& out) const override;
  std::size_t Signature() const override;

 private:
  bool Aimed(Quaternion current, Vector3 from, Quaternion& out) const;
  Quaternion offset_ = kIdentityRotation;
};

}  // namespace platform
