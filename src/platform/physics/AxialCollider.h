#pragma once
#include "platform/physics/Collider.h"

namespace platform {

// The shared shape of capsules and cylinders: a radius and a height along local axis
// `direction` (0 x, 1 y, 2 z) around `center`.
class AxialCollider : public Collider {
 public:
  Vector3 center() const { return center_; }
  float radius() const { return radius_; }
  float height() const { return height_; }
  int direction() const { return direction_; }
  void SetCenter(Vector3 c);
  void SetRadius(float r);
  void SetHeight(float h);
  void SetDirection(int axis);  // anything but 0, 1 or 2 means y
  ColliderShape Describe() const override;

 protected:
  explicit AxialCollider(ColliderShape::Kind kind) : kind_(kind) {}

 private:
  ColliderShape::Kind kind_;
  Vector3 center_{0, 0, 0};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace platform
