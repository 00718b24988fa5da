#pragma once
#include "platform/core/Behaviour.h"

namespace platform {

// A looping pulse on a widget while enabled ("SPIN NOW !", a waiting reward): the scale
// swings between 1 and 1 + `amplitude` once per `period` seconds of real time. Disabled,
// the widget rests at scale 1.
class SpriteAnimator final : public Behaviour {
 public:
  float amplitude = 0.12f;
  float period = 0.8f;

  float currentScale() const;

 protected:
  void OnEnable() override { phase_ = 0.0f; }
  void Update() override;

 private:
  float phase_ = 0.0f;  // seconds into the current cycle
};

}  // namespace platform
