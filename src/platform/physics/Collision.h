#pragma once
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Types.h"

namespace platform {

class Collider;
class GameObject;
class Rigidbody;

// One point of a contact, seen from the behaviour that receives the Collision.
struct ContactPoint {
  Vector3 point{0, 0, 0};   // world, on the other collider's surface
  Vector3 normal{0, 1, 0};  // world, unit, pointing from the other collider toward this one
  float separation = 0.0f;  // metres, negative when penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What OnCollisionEnter receives: the other party of a contact that began this fixed step.
// Pointers are valid during the callback; copy Refs if you keep it.
struct Collision {
  // Velocity of the other body relative to this one at the first contact point, sampled
  // just before the contact was resolved (m/s; a ball falling at 5 m/s onto the ground
  // receives (0, 5, 0)).
  Vector3 relativeVelocity{0, 0, 0};
  // Total impulse the solver applied on this body in the substep the contact began (N·s).
  Vector3 impulse{0, 0, 0};
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other collider's body, or nullptr when static
  GameObject* gameObject = nullptr;  // the other collider's object
  Collider* thisCollider = nullptr;
  std::vector<ContactPoint> contacts;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts[static_cast<std::size_t>(i)]; }
};

}  // namespace platform
