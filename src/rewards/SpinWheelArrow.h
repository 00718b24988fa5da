#pragma once
#include "platform/core/Behaviour.h"

namespace cranked {

// The wheel's pointer: ticks "Spin" once for every peg tagged "SpinSound" that passes it.
class SpinWheelArrow : public platform::Behaviour {
 public:
  void OnTriggerEnter2D(platform::Collider2D& other) override;
};

}  // namespace cranked
