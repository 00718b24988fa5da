/*
 * Stores capsule dimensions and describes them as a Capsule shape, with each setter calling
 * ShapeChanged after its store.
 */
#include "platform/physics/CapsuleCollider.h"

namespace platform {

void CapsuleCollider::SetCenter(Vector3 c) {
  center_ = c;
  ShapeChanged();
}
void CapsuleCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
  // An axis of -1 or 3 becomes 1, so Describe reports only 0, 1 or 2.
  direction_ = axis < 0 || axis > 2 ? 1 : axis;
  ShapeChanged();
}
ColliderShape CapsuleCollider::Describe() const {
  ColliderShape d;
  d.kind = ColliderShape::Kind::Capsule;
  d.center = center_;
  d.radius = radius_;
  d.height = height_;
  d.direction = direction_;
  return d;
}

}  // namespace platform
