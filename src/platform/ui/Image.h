#pragma once
#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/math/Types.h"
#include "platform/ui/Sprite.h"

namespace platform {

// A picture or a plain coloured rectangle. The fill amount, kept within [0, 1], shows part
// of it (bars, rings, filling logos).
class Image : public Behaviour {
 public:
  enum class FillMethod { None, Horizontal, Vertical, Radial360 };

  SpriteRef sprite;
  Color color = Color::White();
  FillMethod fillMethod = FillMethod::None;
  bool raycastTarget = true;  // blocks the pointer from widgets beneath

  float fillAmount() const { return fillAmount_; }
  // NaN (a 0/0 progress) reads as empty rather than poisoning the drawing.
  void SetFillAmount(float amount) { fillAmount_ = amount == amount ? std::clamp(amount, 0.0f, 1.0f) : 0.0f; }

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace platform
