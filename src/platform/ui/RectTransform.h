#pragma once
#include "platform/core/Component.h"
#include "platform/math/Types.h"

namespace platform {

// Where a UI widget sits inside its parent's rectangle, in reference pixels (the canvas is
// 1920x1080, scaled to the window keeping aspect). Anchors are fractions of the parent
// rectangle; with equal anchors the widget has `sizeDelta` as its size, placed at the anchor
// point plus `anchoredPosition`, with `pivot` as the fraction of its own rectangle that sits
// there. With spread anchors the size is the anchored span plus `sizeDelta`. y grows upward,
// as in the 3D world. A widget whose parent has no RectTransform lies on the canvas.
// The Transform's local rotation about z turns the widget's drawing, and everything under
// it, about its pivot (counter-clockwise for positive angles, as in the 3D world); layout,
// hit tests, pointer routing and clipping (partial bar fills, text fields) keep using the
// unturned rectangle.
class RectTransform final : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0.0f, 0.0f};
  Vector2 sizeDelta{100.0f, 100.0f};
  // Only for widgets on the canvas: higher orders draw over (and take the pointer before)
  // lower ones; equal orders keep hierarchy order.
  int sortingOrder = 0;
  // A widget the player's interface size never grows (an ad slot of a set size); it still
  // counts as room the grown widgets around it keep clear of.
  bool keepsSize = false;

  // Fills the parent rectangle.
  void Stretch() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    sizeDelta = {0.0f, 0.0f};
    anchoredPosition = {0.0f, 0.0f};
  }

 protected:
  // A widget brings the World's canvas (and so pointer routing) into being.
  void Awake() override;
};

}  // namespace platform
