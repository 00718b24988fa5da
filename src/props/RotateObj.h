#pragma once
#include "platform/core/Behaviour.h"
#include "platform/math/Types.h"

namespace cranked {

// Spins its object at a constant rate (fans, wheels, signs): every frame it turns by the
// Euler angles rotationAxis × rotationSpeed × dt, in degrees about its own axes.
class RotateObj : public platform::Behaviour {
 public:
  float rotationSpeed = 30.0f;  // degrees per second
  platform::Vector3 rotationAxis{0.0f, 1.0f, 0.0f};

  void Update() override;

 private:
  // The last step's turn: frames of equal length turn by the same quaternion.
  platform::Vector3 lastEuler_{0.0f};
  platform::Quaternion lastTurn_ = platform::kIdentityRotation;
};

}  // namespace cranked
