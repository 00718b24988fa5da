#pragma once
#include "platform/core/Behaviour.h"

namespace platform {

// A pop: the widget (and its children) scale from `fromScale` back to 1 over `duration`
// seconds of real time, overshooting a little. Restart() plays it again from the start
// (counting numbers, "+1" rewards); `playOnEnable` pops whenever the widget appears.
class Tween final : public Behaviour {
 public:
  float fromScale = 1.35f;
  float duration = 0.35f;
  bool playOnEnable = false;

  void Restart() { elapsed_ = 0.0f; }
  bool playing() const { return elapsed_ >= 0.0f && elapsed_ < duration; }
  float currentScale() const;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  float elapsed_ = -1.0f;  // < 0: at rest
};

}  // namespace platform
