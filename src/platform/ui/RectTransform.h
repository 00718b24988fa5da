#pragma once
#include "platform/core/Component.h"
#include "platform/math/Types.h"

namespace platform {

// Where a UI widget sits inside its parent's rectangle, in reference pixels (the canvas is
// 1920x1080, scaled to the window keeping aspect). Anchors are fractions of the parent
// rectangle; with equal anchors the widget has `sizeDelta` as its size, placed at the anchor
// point plus `anchoredPosition`, with `pivot` as the fraction of its own rectangle that sits
// there. y grows upward, as in the 3D world.
class RectTransform final : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0.0f, 0.0f};
  Vector2 sizeDelta{100.0f, 100.0f};
};

}  // namespace platform
