/*
 * Advances a phase in unscaled seconds and turns it into a pulsing scale.
 */
#include "platform/ui/SpriteAnimator.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/math/Math.h"

namespace platform {

float SpriteAnimator::currentScale() const {
  if (!isActiveAndEnabled() || period <= 0.0f) return 1.0f;
  const float x = phase_ / usedPeriod();
  // The cosine starts each cycle at rest and peaks halfway: amplitude 0.12 gives 1.12 at x = 0.5.
  return 1.0f + amplitude * 0.5f * (1.0f - std::cos(2.0f * kPi * x));
}

void SpriteAnimator::Update() {
  if (period <= 0.0f) return;
  phase_ = std::fmod(phase_ + Time::unscaledDeltaTime(), usedPeriod());
}

}  // namespace platform
