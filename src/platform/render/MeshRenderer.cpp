/*
 * Ties a mesh and its materials to an object, joining the world's RenderRegistry when enabled and
 * leaving it when disabled.
 */
#include "platform/render/MeshRenderer.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : sharedMesh(std::move(mesh)) {
  if (material) materials.push_back(std::move(material));
}

Material* MeshRenderer::material(std::size_t index) const {
  return index < materials.size() ? materials[index].get() : nullptr;
}

const std::shared_ptr<Material>& MeshRenderer::sharedMaterial() const {
  // The result is a reference, so an empty list needs a null pointer that outlives the call.
  static const std::shared_ptr<Material> kNone;
  return materials.empty() ? kNone : materials.front();
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> material, std::size_t index) {
  if (index >= materials.size()) materials.resize(index + 1);
  materials[index] = std::move(material);
}

Bounds MeshRenderer::worldBounds() const {
  const Matrix4 m = transform().localToWorldMatrix();
  if (!sharedMesh) {
    // Column 3 of the matrix is the translation, hence the object's position.
    const Vector3 p(m[3]);
    return {p, p};
  }
  const Bounds& b = sharedMesh->bounds();
  const Vector3 c(m * Vector4(b.center(), 1.0f));
  const Vector3 e = b.extents();
  // Extent of the moved box along each world axis: sum of |axis column| x extent.
  Vector3 r(0.0f);
  // A unit cube turned 45 degrees about y has r.x = 0.5 x (0.707 + 0.707) = 0.707; without the
  // absolute values opposite signs would cancel and the box would be too small.
  for (int axis = 0; axis < 3; ++axis) r += glm::abs(Vector3(m[axis])) * e[axis];
  return {c - r, c + r};
}

void MeshRenderer::OnEnable() { RenderRegistry::Of(gameObject().world()).Add(*this); }
void MeshRenderer::OnDisable() { RenderRegistry::Of(gameObject().world()).Remove(*this); }

}  // namespace platform
