/*
 * Each setter stores its value and calls ShapeChanged, and Describe copies the stored values into
 * a ColliderShape.
 */
#include "platform/physics/CylinderCollider.h"

namespace platform {

void CylinderCollider::SetCenter(Vector3 c) {
  center_ = c;
  ShapeChanged();
}
void CylinderCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}
void CylinderCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}
void CylinderCollider::SetDirection(int axis) {
  // An axis outside 0..2 falls back to y, so 5 or -1 is stored as 1.
  direction_ = axis < 0 || axis > 2 ? 1 : axis;
  ShapeChanged();
}
ColliderShape CylinderCollider::Describe() const {
  ColliderShape d;
  d.kind = ColliderShape::Kind::Cylinder;
  d.center = center_;
  d.radius = radius_;
  d.height = height_;
  d.direction = direction_;
  return d;
}

}  // namespace platform
