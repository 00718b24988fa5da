#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Behaviour.h"

namespace platform {
class Material;
class MeshRenderer;
}  // namespace platform

namespace cranked {

// Scrolls one material's texture sideways forever (belts, water, banners). The offset is
// absolute — scaled game time × speed — so it stands still while the game is paused and
// jumps with the clock.
class MaterialOffsetController : public platform::Behaviour {
 public:
  float scrollSpeed = 0.5f;  // texture widths per second
  std::string texturePropertyName = "_MainTex";
  platform::MeshRenderer* rend = nullptr;  // found at start: the object's renderer
  platform::Material* material = nullptr;  // found at start: the renderer's material `Arraylist`
  std::int32_t Arraylist = 0;
  bool _invert = false;  // scroll the other way

  void Start() override;
  void Update() override;
};

}  // namespace cranked
