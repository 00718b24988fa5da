#pragma once
#include <memory>
#include <vector>

#include "platform/core/WorldSystem.h"
#include "platform/math/Types.h"
#include "platform/physics/Physics.h"

class btDiscreteDynamicsWorld;

namespace platform {

class Collider;
class World;
namespace physics_detail {
struct WorldImpl;
}

// The 3D physics of one World, on Bullet. Each fixed step (PhysicsStep):
//  1. bodies and static colliders whose objects game code moved are placed there;
//  2. drag, then the step's held forces; impulses were applied when added;
//  3. Bullet runs `substeps()` equal substeps (default 4 x 5 ms); before each the angular
//     velocity clamp, kinematic moves and joint drives apply; after each, contacts and
//     overlaps are gathered;
//  4. poses go back to the objects' transforms;
//  5. OnTriggerEnter/Stay/Exit and OnCollisionEnter go to the behaviours on both
//     colliders' objects (and their bodies' objects), once per fixed step.
// Gravity (0, -9.81, 0). Owns every Bullet object; components register with it.
class PhysicsWorld final : public WorldSystem {
 public:
  static PhysicsWorld& Of(World& world);

  PhysicsWorld();
  ~PhysicsWorld() override;

  void PhysicsStep(float dt) override;

  int substeps() const;
  void SetSubsteps(int n);  // 1..16
  Vector3 gravity() const;
  void SetGravity(Vector3 g);

  void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
               LayerMask layerMask) const;
  // Raycast's answer without its hit: the search ends at the first hit it accepts.
  bool RaycastAny(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask) const;
  void RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask,
                  std::vector<RaycastHit>& out) const;
  void OverlapSphere(Vector3 center, float radius, LayerMask layerMask, std::vector<Collider*>& out) const;

  // Wall-clock seconds spent inside Bullet's own stepSimulation by PhysicsStep while
  // measuring is on (off by default: it reads the clock around every substep). Switching
  // it on starts the sum at 0. For benchmarks: the physics engine's share of a real ride.
  void MeasureBulletTime(bool on);
  double bulletSeconds() const;
  // Of bulletSeconds, the part spent in the game's own hooks that Bullet calls back during
  // its step (the pair filter of the narrow phase, the contact-added fix-up), measured over
  // the same span; includes the cost of reading the clock around each call.
  double callbackSeconds() const;

  // Bullet's own stepSimulation(dt, substeps, dt / substeps) on this world, with none of
  // the above (no sync, drag, drives, write-back or callbacks): the benchmark's baseline.
  void StepBulletOnly(float dt);
  // The bare Bullet world (physics-module tests and tools only).
  btDiscreteDynamicsWorld& bulletWorld();
  physics_detail::WorldImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace platform
