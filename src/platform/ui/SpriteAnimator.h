#pragma once
#include "platform/core/Behaviour.h"

namespace platform {

// A looping pulse on a widget while enabled ("SPIN NOW !", a waiting reward): the scale
// swings between 1 and 1 + `amplitude` once per `period` seconds of real time. Disabled,
// the widget rests at scale 1. Nothing on screen may pulse or flash more than three times a
// second, so a shorter period is held at `kShortestPeriod`.
class SpriteAnimator final : public Behaviour {
 public:
  static constexpr float kShortestPeriod = 1.0f / 3.0f;  // seconds

  float amplitude = 0.12f;
  float period = 0.8f;

  float currentScale() const;
  // The period the pulse runs at: `period`, but never shorter than kShortestPeriod.
  float usedPeriod() const { return period > kShortestPeriod ? period : kShortestPeriod; }

 protected:
  void OnEnable() override { phase_ = 0.0f; }
  void Update() override;

 private:
  float phase_ = 0.0f;  // seconds into the current cycle
};

}  // namespace platform
