#pragma once
#include "platform/physics/AxialCollider.h"

namespace platform {

// A capsule along local axis `direction` (0 x, 1 y, 2 z); `height` is tip to tip and is
// never less than twice the radius.
class CapsuleCollider final : public AxialCollider {
 public:
  CapsuleCollider() : AxialCollider(ColliderShape::Kind::Capsule) {}
};

}  // namespace platform
