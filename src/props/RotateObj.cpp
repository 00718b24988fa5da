#include "props/RotateObj.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace cranked {

void RotateObj::Update() {
  if (rotationSpeed == 0.0f) return;
  const platform::Vector3 euler = rotationAxis * (rotationSpeed * platform::Time::deltaTime());
  // A zero axis turns by nothing: leave the rotation exactly as it is.
  if (euler == platform::Vector3(0.0f)) return;
  if (euler != lastEuler_) {
    lastEuler_ = euler;
    lastTurn_ = platform::rot(euler);
  }
  auto& t = transform();
  t.SetLocalRotation(t.localRotation() * lastTurn_);
}

}  // namespace cranked
