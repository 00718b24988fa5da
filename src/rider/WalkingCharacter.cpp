/*
 * Turns the character, steps it along the new heading, sets its height from the ground under the
 * new place and then reports the speed to the animator, in that order each frame.
 */
#include "rider/WalkingCharacter.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/physics/RaycastHit.h"

namespace cranked {

void WalkingCharacter::Update() {
  const float dt = platform::Time::deltaTime();
  const float forward = platform::Input::GetAxisRaw("Vertical");
  const float turn = platform::Input::GetAxisRaw("Horizontal");
  platform::Transform& t = transform();
  // Upright and on the level whatever the parked bicycle it hangs from leans.
  const float yaw = platform::eul(t.rotation()).y + turn * turnSpeed * dt;
  t.SetRotation(platform::rot(0.0f, yaw, 0.0f));
  // The sign carries the direction: an axis of -1 gives -0.7 m/s with the default speeds, and the
  // animator receives 0.7.
  const float speed = forward > 0.0f ? forward * walkSpeed : forward * backSpeed;
  if (speed != 0.0f) {
    const float r = yaw * platform::kDeg2Rad;
    t.Translate(platform::Vector3(std::sin(r), 0.0f, std::cos(r)) * (speed * dt));
  }
  platform::RaycastHit hit;
  // Cast after the step, so the height fits the new place. With no hit the height stays unchanged.
  if (platform::Physics::Raycast(t.position() + platform::Vector3(0, 1, 0), {0, -1, 0}, hit, 3.0f,
                                 groundLayers)) {
    t.SetPosition({t.position().x, hit.point.y, t.position().z});
  }
  if (animator) animator->SetFloat("Speed", std::fabs(speed));
}

}  // namespace cranked
