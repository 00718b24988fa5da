/*
 * Holds a replaceable set of boxes that Describe shares by pointer, so earlier descriptions keep
 * their old set alive.
 */
#include "platform/physics/BoxSetCollider.h"

namespace platform {

void BoxSetCollider::SetBoxes(std::vector<OrientedBox> boxes) {
  boxes_ = std::make_shared<const std::vector<OrientedBox>>(std::move(boxes));
  ShapeChanged();
}

ColliderShape BoxSetCollider::Describe() const {
  ColliderShape d;
  d.kind = ColliderShape::Kind::BoxSet;
  d.boxes = boxes_;
  return d;
}

}  // namespace platform
