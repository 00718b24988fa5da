#include "platform/ui/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"

namespace platform {

float Tween::currentScale() const {
  if (!playing() || duration <= 0.0f) return 1.0f;
  // Ease out with a small overshoot below 1 before settling ("back" easing, mirrored).
  const float t = std::clamp(elapsed_ / duration, 0.0f, 1.0f);
  const float u = 1.0f - t;
  const float ease = 1.0f - u * u * (2.2f * u - 1.2f);  // 0 -> 1, dips past 1 near the end
  return fromScale + (1.0f - fromScale) * ease;
}

void Tween::OnEnable() {
  if (playOnEnable) Restart();
}

void Tween::Update() {
  if (elapsed_ < 0.0f) return;
  elapsed_ += Time::unscaledDeltaTime();
  if (elapsed_ >= duration) elapsed_ = -1.0f;
}

}  // namespace platform
