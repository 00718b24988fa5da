#pragma once
#include "platform/core/Behaviour.h"

namespace cranked {

// A turntable: every frame its object turns about its own downward axis by
// mouseRotationSpeed × this frame's horizontal drag ("Mouse X" of the touch controls).
class RampRotation : public platform::Behaviour {
 public:
  float rotationSpeed = 5.0f;       // kept for designers; nothing reads it
  float mouseRotationSpeed = 2.0f;  // degrees per unit of drag

  void Update() override;
};

}  // namespace cranked
