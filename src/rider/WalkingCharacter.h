#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/physics/Physics.h"

namespace platform {
class Animator;
}

namespace cranked {

// The rider on foot, while off the bicycle: "Vertical" walks forward and back along its
// facing, "Horizontal" turns it; it stays upright with its feet on the ground below. Its animator gets
// "Speed" (m/s, never negative).
class WalkingCharacter final : public platform::Behaviour {
 public:
  float walkSpeed = 1.4f;                      // m/s forward
  float backSpeed = 0.7f;                      // m/s backward
  float turnSpeed = 150.0f;                    // degrees per second
  platform::Ref<platform::Animator> animator;  // may be empty
  // What the feet stand on: the ground below (within 1 m up or 2 m down) on these layers.
  platform::LayerMask groundLayers = platform::Physics::kDefaultRaycastLayers;

 protected:
  void Update() override;
};

}  // namespace cranked
