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
  bool Contains(Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// A 2D affine map of window pixels: p -> (a p.x + c p.y + tx, b p.x + d p.y + ty). Widgets
// turned about z carry one so their drawing (and everything under them) turns with them.
struct UiTurn {
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

  bool identity() const {
    return a == 1.0f && b == 0.0f && c == 0.0f && d == 1.0f && tx == 0.0f && ty == 0.0f;
  }
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // This map after `inner` (inner first).
  UiTurn After(const UiTurn& inner) const {
    return {a * inner.a + c * inner.b, b * inner.a + d * inner.b,        a * inner.c + c * inner.d,
            b * inner.c + d * inner.d, a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
  }
  // A counter-clockwise turn on screen by `degrees` about `pivot` (window pixels, y down).
  static UiTurn About(Vector2 pivot, float degrees);
};

}  // namespace platform
