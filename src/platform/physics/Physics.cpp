/*
 * Static front for the physics of whichever World is current. Each call looks that world up again
 * and forwards to its PhysicsWorld, so no state is held here and the same call can reach a
 * different world once the current one changes. Gravity and ignored layer pairs are therefore
 * settings of one world, not of the program.
 */
#include "platform/physics/Physics.h"

#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

namespace {
PhysicsWorld& Current() { return PhysicsWorld::Of(World::Current()); }
}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      LayerMask layerMask) {
  return Current().Raycast(origin, direction, hit, maxDistance, layerMask);
}

// Goes through RaycastAny, for callers that need only a yes or no and no hit details.
bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask) {
  return Current().RaycastAny(origin, direction, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            LayerMask layerMask) {
  std::vector<RaycastHit> out;
  Current().RaycastAll(origin, direction, maxDistance, layerMask, out);
  return out;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, LayerMask layerMask) {
  std::vector<Collider*> out;
  Current().OverlapSphere(center, radius, layerMask, out);
  return out;
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  Current().IgnoreLayerCollision(layerA, layerB, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  return Current().GetIgnoreLayerCollision(layerA, layerB);
}
Vector3 Physics::gravity() { return Current().gravity(); }
void Physics::SetGravity(Vector3 g) { Current().SetGravity(g); }

// Derived from the collider on each call, so it gives nullptr when the hit's collider reference is
// empty.
Transform* RaycastHit::transform() const {
  Collider* c = collider.get();
  return c ? &c->transform() : nullptr;
}

}  // namespace platform
