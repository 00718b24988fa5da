#pragma once
#include <string>

namespace platform {

// Surface values shared by every collider that holds the same material (std::shared_ptr).
// Changes apply from the next physics step, also to contacts that already exist.
// Bullet has one friction coefficient per contact: it is staticFriction (contacts in
// Bullet stick until they slip, so the static value is the one that bounds grip), and the
// two colliders' values multiply, as do their bounciness values. A collider without a
// material is neutral (the other's values apply as they are); two without one meet with
// friction 0.6 and no bounce.
struct PhysicMaterial {
  std::string name;
  float staticFriction = 0.6f;
  float dynamicFriction = 0.6f;
  float bounciness = 0.0f;  // 0 (no bounce) .. 1
};

}  // namespace platform
