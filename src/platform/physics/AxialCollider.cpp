/*
 * Stores the dimensions of an axis-aligned round shape and reports them through Describe, tagged
 * with the kind fixed at construction. Each setter stores first and then calls ShapeChanged, so a
 * rebuild sees the new value.
 */
#include "platform/physics/AxialCollider.h"

namespace platform {

void AxialCollider::SetCenter(Vector3 c) {
  center_ = c;
  ShapeChanged();
}
void AxialCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}
void AxialCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}
void AxialCollider::SetDirection(int axis) {
  direction_ = axis < 0 || axis > 2 ? 1 : axis;
  ShapeChanged();
}
ColliderShape AxialCollider::Describe() const {
  ColliderShape d;
  d.kind = kind_;
  d.center = center_;
  d.radius = radius_;
  d.height = height_;
  d.direction = direction_;
  return d;
}

}  // namespace platform
