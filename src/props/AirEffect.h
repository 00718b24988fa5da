#pragma once
#include <cstdint>

#include "platform/core/Behaviour.h"

namespace cranked {

// A wind or lift zone: every rigid body whose own object carries a collider inside the
// zone's trigger is pushed each fixed step by a constant force along world axes (the zone's
// rotation does not matter). A body with two colliders inside is pushed twice.
class AirEffect : public platform::Behaviour {
 public:
  enum class Direction : std::int32_t {
    None = 0,
    Upward = 1,
    Left = 2,
    Right = 3,
    Forward = 4,
    Backward = 5
  };

  float upwardForce = 10.0f;  // N
  float lateralForce = 5.0f;  // N, every sideways, forward or backward push
  bool UseUpAndForward = false;
  bool UseUpAndRight = false;
  Direction direction = Direction::None;

  void OnTriggerStay(platform::Collider& other) override;
};

}  // namespace cranked
