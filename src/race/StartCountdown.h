#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Label.h"

namespace cranked {

// The start countdown display: each time it is shown it counts 3, 2, 1, GO! over the race
// controller's 4 scaled seconds, then gives the riding controls back (ActivateControls) and
// hides itself.
class StartCountdown : public platform::Behaviour {
 public:
  platform::Ref<platform::Label> label;
  float seconds = 4.0f;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  float elapsed_ = 0.0f;
};

// Hides its object `seconds` of scaled time after each time it is shown (notices).
class AutoHide : public platform::Behaviour {
 public:
  float seconds = 1.5f;

 protected:
  void OnEnable() override { elapsed_ = 0.0f; }
  void Update() override;

 private:
  float elapsed_ = 0.0f;
};

}  // namespace cranked
