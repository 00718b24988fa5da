#pragma once
#include "platform/physics/Collider.h"

namespace platform {

// A sphere (radius in metres; the object's largest absolute scale component applies).
class SphereCollider final : public Collider {
 public:
  Vector3 center() const { return center_; }
  float radius() const { return radius_; }
  void SetCenter(Vector3 c);
  void SetRadius(float r);
  ColliderShape Describe() const override;

 private:
  Vector3 center_{0, 0, 0};
  float radius_ = 0.5f;
};

}  // namespace platform
