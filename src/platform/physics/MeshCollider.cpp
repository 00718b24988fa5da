/*
 * Holds a shared triangle mesh, either welded here from raw arrays or supplied ready made, and
 * passes it on through Describe.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace platform {

bool MeshCollider::SetMesh(const std::vector<Vector3>& vertices, const std::vector<std::uint32_t>& indices) {
  auto mesh = std::make_shared<TriangleMesh>();
  std::string error;
  if (!TriangleMesh::Welded(vertices, indices, *mesh, error)) {
    Log::Warning("mesh collider on " + gameObject().name() + ": " + error);
    // The old mesh is dropped as well, and ShapeChanged still has to run so that the change is
    // announced.
    mesh_.reset();
    ShapeChanged();
    return false;
  }
  mesh_ = std::move(mesh);
  ShapeChanged();
  return true;
}

// Takes the mesh as it is, without welding; null leaves the collider without triangles.
void MeshCollider::SetMesh(std::shared_ptr<const TriangleMesh> mesh) {
  mesh_ = std::move(mesh);
  ShapeChanged();
}

ColliderShape MeshCollider::Describe() const {
  ColliderShape d;
  d.kind = ColliderShape::Kind::Mesh;
  d.mesh = mesh_;
  return d;
}

}  // namespace platform
