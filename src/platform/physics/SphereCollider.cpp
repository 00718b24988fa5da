/*
 * Holds a sphere's centre and radius, calls ShapeChanged() after each new value is stored, and
 * describes the sphere from those values.
 */
#include "platform/physics/SphereCollider.h"

namespace platform {

void SphereCollider::SetCenter(Vector3 c) {
  center_ = c;
  ShapeChanged();
}
void SphereCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}
ColliderShape SphereCollider::Describe() const {
  ColliderShape d;
  d.kind = ColliderShape::Kind::Sphere;
  d.center = center_;
  d.radius = radius_;
  return d;
}

}  // namespace platform
