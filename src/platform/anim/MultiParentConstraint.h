#pragma once
#include <vector>

#include "platform/anim/RigConstraint.h"

namespace platform {

// Makes the constrained object follow the weighted blend of its sources as if
// each were its parent. With the offsets kept, each source carries the
// constrained object's pose relative to that source as it was when the rig was
// built.
class MultiParentConstraint final : public RigConstraint {
 public:
  struct Data {
    Ref<Transform> constrainedObject;
    std::vector<WeightedTransform> sourceObjects;
    bool maintainPositionOffset = true;
    bool maintainRotationOffset = true;
  } data;

  void Bind() override;
  void Evaluate(float w) override;
  void CollectDriven(std::vector<Transform*>& out) const override;
  std::size_t Signature() const override;

 private:
  struct Offset {
    Vector3 position{0, 0, 0};
    Quaternion rotation = kIdentityRotation;
  };
  std::vector<Offset> offsets_;
};

}  // namespace platform
