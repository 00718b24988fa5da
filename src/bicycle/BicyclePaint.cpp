/*
 * Puts one shared material on each listed renderer that still exists; a null material changes
 * nothing.
 */
#include "bicycle/BicyclePaint.h"

#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace cranked {

void BicyclePaint::Apply(const std::shared_ptr<platform::Material>& material) {
  if (!material) return;
  for (auto& part : parts)
    if (part) part->SetMaterial(material);
}

}  // namespace cranked
