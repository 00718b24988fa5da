#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace platform {

class Material;

// Draws a shared mesh with a list of shared materials (material i draws sub-mesh i) at its
// object's transform, while enabled and active in the hierarchy.
class MeshRenderer final : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

  std::shared_ptr<Mesh> sharedMesh;
  std::vector<std::shared_ptr<Material>> materials;
  bool castShadows = true;
  bool receiveShadows = true;

  // Material `index`, shared with every renderer holding it: changing it changes them all.
  // nullptr when the list is shorter.
  Material* material(std::size_t index = 0) const;
  const std::shared_ptr<Material>& sharedMaterial() const;
  // Replaces material `index`, growing the list (new slots draw nothing) when needed.
  void SetMaterial(std::shared_ptr<Material> material, std::size_t index = 0);

  // The mesh's bounds carried into world space (a box around the moved box); empty
  // bounds at the object's position when there is no mesh.
  Bounds worldBounds() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace platform
