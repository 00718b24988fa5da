#pragma once
#include "platform/core/Component.h"
#include "platform/math/Types.h"

namespace platform {

// A circle or box in the UI plane (x right, y up, reference pixels or any unit shared by
// the shapes that meet). Placed by its object's world position (x, y), turned by the
// object's rotation about z and scaled by its lossy scale (x, y). Physics2D raises
// OnTriggerEnter2D once when two shapes begin to overlap and at least one is a trigger.
class Collider2D final : public Component {
 public:
  enum class Shape { Circle, Box };
  Shape shape = Shape::Circle;
  Vector2 offset{0, 0};  // local
  float radius = 0.5f;   // circle
  Vector2 size{1, 1};    // box, full extents
  bool isTrigger = true;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace platform
