/*
 * Pushes a body for as long as it stays in the trigger, adding the forces that direction selects
 * on each trigger-stay call. Nothing is remembered between calls, so a changed field takes effect
 * on the next one.
 */
#include "props/AirEffect.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace cranked {

void AirEffect::OnTriggerStay(platform::Collider& other) {
  // Only a body on the collider's own object: a collider whose body sits on a parent is not
  // pushed.
  auto* body = other.gameObject().GetComponent<platform::Rigidbody>();
  if (!body) return;
  using platform::ForceMode;
  using platform::Vector3;
  switch (direction) {
    case Direction::Upward:
      body->AddForce(Vector3(0, 1, 0) * upwardForce, ForceMode::Force);
      // The two flags count only for Upward and can combine: with the default forces and both set,
      // the body gets 10 N up plus 5 N along x and 5 N along z.
      if (UseUpAndForward) body->AddForce(Vector3(0, 0, 1) * lateralForce, ForceMode::Force);
      if (UseUpAndRight) body->AddForce(Vector3(1, 0, 0) * lateralForce, ForceMode::Force);
      break;
    case Direction::Left:
      body->AddForce(Vector3(-1, 0, 0) * lateralForce, ForceMode::Force);
      break;
    case Direction::Right:
      body->AddForce(Vector3(1, 0, 0) * lateralForce, ForceMode::Force);
      break;
    case Direction::Forward:
      body->AddForce(Vector3(0, 0, 1) * lateralForce, ForceMode::Force);
      break;
    case Direction::Backward:
      body->AddForce(Vector3(0, 0, -1) * lateralForce, ForceMode::Force);
      break;
    case Direction::None:
      break;
  }
}

}  // namespace cranked
