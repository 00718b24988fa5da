#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/math/Types.h"
#include "platform/physics/RaycastHit.h"

namespace platform {

class Collider;

// A set of layers, bit i for layer i (0..31).
using LayerMask = std::uint32_t;

// Queries and settings of the current World's physics (PhysicsWorld::Of(World::Current())).
class Physics {
 public:
  static constexpr int kIgnoreRaycastLayer = 2;
  static constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
  static constexpr LayerMask kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // Nearest hit along a ray (direction need not be unit; zero finds nothing). Triggers are
  // never hit; nor is a convex collider the ray starts inside.
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      LayerMask layerMask = kDefaultRaycastLayers);
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                      LayerMask layerMask = kDefaultRaycastLayers);
  // Every hit, nearest first.
  static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                                            LayerMask layerMask = kDefaultRaycastLayers);
  // Non-trigger colliders whose shape overlaps the sphere.
  static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask layerMask = kAllLayers);

  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  static Vector3 gravity();
  static void SetGravity(Vector3 g);
};

}  // namespace platform
