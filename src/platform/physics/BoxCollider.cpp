/*
 * Keeps a box's centre and size; setters store the value before ShapeChanged, so a rebuild reads
 * current numbers from Describe.
 */
#include "platform/physics/BoxCollider.h"

namespace platform {

void BoxCollider::SetCenter(Vector3 c) {
  center_ = c;
  ShapeChanged();
}
void BoxCollider::SetSize(Vector3 s) {
  size_ = s;
  ShapeChanged();
}
ColliderShape BoxCollider::Describe() const {
  ColliderShape d;
  d.kind = ColliderShape::Kind::Box;
  d.center = center_;
  d.size = size_;
  return d;
}

}  // namespace platform
