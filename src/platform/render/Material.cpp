/*
 * Maps a texture property name to the material's single offset: a recognised name reads or sets
 * it, another reads as zero.
 */
#include "platform/render/Material.h"

#include <string>

#include "platform/core/Log.h"

namespace platform {

namespace {
// An empty name also means the one texture, so callers need not spell it out.
bool IsMainTexture(std::string_view property) { return property.empty() || property == "_MainTex"; }
}  // namespace

void Material::SetTextureOffset(std::string_view property, Vector2 offset) {
  if (IsMainTexture(property)) {
    textureOffset_ = offset;
    return;
  }
  if (!warnedProperty_) {
    warnedProperty_ = true;
    Log::Warning("material '" + name + "' has no texture property '" + std::string(property) +
                 "' (only _MainTex); its offset is not set");
  }
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
  return IsMainTexture(property) ? textureOffset_ : Vector2(0.0f);
}

}  // namespace platform
