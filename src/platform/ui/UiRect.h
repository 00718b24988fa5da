#pragma once
#include "platform/math/Types.h"

namespace platform {

// An axis-aligned rectangle. In the reference space y grows upward; in window space
// (pixels) y grows downward. `min` is the smaller corner in both.
struct UiRect {
  Vector2 min{0.0f, 0.0f};
  Vector2 max{0.0f, 0.0f};

  Vector2 size() const { return max - min; }
  Vector2 center() const { return (min + max) * 0.5f; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  bool Contains(Vector2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

}  // namespace platform
