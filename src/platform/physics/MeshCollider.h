#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"

namespace platform {

// A static triangle mesh (riding surfaces: weld a whole run into one mesh). Built with
// internal-edge information, and contacts of sphere shapes on its faces are moved under
// the sphere's centre, so wheels roll across internal edges without being kicked up.
// Only static: on an object under a Rigidbody it logs a warning and collides as static.
// Ray casts hit front faces only (counter-clockwise seen from the front).
class MeshCollider final : public Collider {
 public:
  // Welds the arrays (see TriangleMesh::Welded). Bad arrays log one message naming the
  // object and leave the collider without triangles; returns false then.
  bool SetMesh(const std::vector<Vector3>& vertices, const std::vector<std::uint32_t>& indices);
  void SetMesh(std::shared_ptr<const TriangleMesh> mesh);
  const std::shared_ptr<const TriangleMesh>& mesh() const { return mesh_; }
  ColliderShape Describe() const override;

 private:
  std::shared_ptr<const TriangleMesh> mesh_;
};

}  // namespace platform
