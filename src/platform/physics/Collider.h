#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Types.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/TriangleMesh.h"

namespace platform {

class Rigidbody;
namespace physics_detail {
struct ColliderState;
}

// A box of a BoxSetCollider, in its object's local space: `size` its full extents on its own
// axes, turned by `rotation` about its centre.
struct OrientedBox {
  Vector3 center{0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};
  Vector3 size{1, 1, 1};
};

// What a collider's shape is, in its object's local space (before the object's scale).
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, Cylinder, Mesh, BoxSet };
  Kind kind = Kind::Box;
  Vector3 center{0, 0, 0};
  Vector3 size{1, 1, 1};                     // box: full extents
  float radius = 0.5f;                       // sphere, capsule, cylinder
  float height = 2.0f;                       // capsule (tip to tip), cylinder
  int direction = 1;                         // capsule and cylinder axis: 0 x, 1 y, 2 z
  std::shared_ptr<const TriangleMesh> mesh;  // Kind::Mesh
  float rayCell = 0.0f;                      // Kind::Mesh: width of the columns rays walk, metres (0: 1 m)
  std::shared_ptr<const std::vector<OrientedBox>> boxes;  // Kind::BoxSet
};

// Base of the colliders. A collider on an object with a Rigidbody, or on a descendant of
// one (nearest ancestor wins), is part of that body's compound shape; otherwise it is
// static. Its Bullet object exists while it is enabled and active (disabling removes it
// and ends its overlaps with OnTriggerExit). Layer: its object's layer.
class Collider : public Component {
 public:
  ~Collider() override;

  // A trigger has no contact response; overlaps raise OnTriggerEnter/Stay/Exit.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);

  // Shared and mutable: edits to the material's values apply from the next step.
  const std::shared_ptr<PhysicMaterial>& material() const { return material_; }
  void SetMaterial(std::shared_ptr<PhysicMaterial> material);

  // The body this collider belongs to, or nullptr for a static collider.
  Rigidbody* attachedRigidbody() const;

  virtual ColliderShape Describe() const = 0;

  physics_detail::ColliderState* state() const { return state_.get(); }

 protected:
  Collider();
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Geometry setters of the concrete colliders call this to rebuild the Bullet shape.
  void ShapeChanged();

 private:
  bool isTrigger_ = false;
  std::shared_ptr<PhysicMaterial> material_;
  std::unique_ptr<physics_detail::ColliderState> state_;
};

}  // namespace platform
