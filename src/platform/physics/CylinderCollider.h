#pragma once
#include "platform/physics/AxialCollider.h"

namespace platform {

// A solid cylinder along local axis `direction` (0 x, 1 y, 2 z), `height` end to end.
class CylinderCollider final : public AxialCollider {
 public:
  CylinderCollider() : AxialCollider(ColliderShape::Kind::Cylinder) {}
};

}  // namespace platform
