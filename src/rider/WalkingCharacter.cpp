#include "rider/WalkingCharacter.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"

namespace cranked {

void WalkingCharacter::Update() {
  const float dt = platform::Time::deltaTime();
  const float forward = platform::Input::GetAxisRaw("Vertical");
  const float turn = platform::Input::GetAxisRaw("Horizontal");
  platform::Transform& t = transform();
  if (turn != 0.0f) t.SetRotation(platform::AngleAxis(turn * turnSpeed * dt, {0, 1, 0}) * t.rotation());
  const float speed = forward > 0.0f ? forward * walkSpeed : forward * backSpeed;
  if (speed != 0.0f) t.Translate(t.forward() * (speed * dt));
  if (animator) animator->SetFloat("Speed", std::fabs(speed));
}

}  // namespace cranked
