#pragma once
#include "platform/core/Ref.h"
#include "platform/math/Types.h"

namespace platform {

class Collider;
class Rigidbody;
class Transform;

// The nearest surface a ray reached.
struct RaycastHit {
  Vector3 point{0, 0, 0};   // world
  Vector3 normal{0, 1, 0};  // world, unit, facing the ray
  float distance = 0.0f;    // metres from the ray's origin along its unit direction
  int triangleIndex = -1;   // triangle of a mesh collider, else -1
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;  // empty for static colliders

  Transform* transform() const;  // the collider's object transform, or nullptr
};

}  // namespace platform
