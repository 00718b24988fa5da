#pragma once
#include "platform/physics/Collider.h"

namespace platform {

// A capsule along local axis `direction` (0 x, 1 y, 2 z); `height` is tip to tip and is
// never less than twice the radius.
class CapsuleCollider final : public Collider {
 public:
  Vector3 center() const { return center_; }
  float radius() const { return radius_; }
  float height() const { return height_; }
  int direction() const { return direction_; }
  void SetCenter(Vector3 c);
  void SetRadius(float r);
  void SetHeight(float h);
  void SetDirection(int axis);
  ColliderShape Describe() const override;

 private:
  Vector3 center_{0, 0, 0};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace platform
