#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/Types.h"
#include "platform/render/Texture.h"

namespace platform {

// How a surface looks: base colour, an optional texture repeated `textureScale` times and
// shifted by `textureOffset` (in uv units: 1 = one whole repeat), and whether vertex colours
// tint it. Renderers hold materials by shared pointer, so a change made through one shows on
// every renderer that uses the same material.
class Material {
 public:
  Material() = default;
  explicit Material(Color color, std::string name = "Material") : name(std::move(name)), color(color) {}
  static std::shared_ptr<Material> Create(Color color, std::string name = "Material") {
    return std::make_shared<Material>(color, std::move(name));
  }

  std::string name = "Material";
  Color color = Color::White();
  std::shared_ptr<Texture> texture;  // none: plain colour
  Vector2 textureScale{1.0f, 1.0f};
  bool useVertexColors = true;      // multiply by the mesh's vertex colours
  float smoothness = 0.2f;          // 0 matte .. 1 glossy: strength of the sun's highlight
  Color emission = Color::Black();  // added light (glowing arches, neon); alpha unused

  Vector2 textureOffset() const { return textureOffset_; }
  void SetTextureOffset(Vector2 offset) { textureOffset_ = offset; }
  // The named texture property; this material has one texture, "_MainTex". Another name
  // changes nothing and is reported once per material.
  void SetTextureOffset(std::string_view property, Vector2 offset);
  Vector2 GetTextureOffset(std::string_view property) const;

 private:
  Vector2 textureOffset_{0.0f, 0.0f};
  bool warnedProperty_ = false;
};

}  // namespace platform
