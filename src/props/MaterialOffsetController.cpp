/*
 * Looks the material up once in Start; Update then sets its offset from the clock, so at speed 0.5
 * a time of 4 s gives 2.
 */
#include "props/MaterialOffsetController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace cranked {

void MaterialOffsetController::Start() {
  rend = gameObject().GetComponent<platform::MeshRenderer>();
  // With no renderer or a negative index this is null, and Update does nothing.
  material = rend && Arraylist >= 0 ? rend->material(static_cast<std::size_t>(Arraylist)) : nullptr;
}

void MaterialOffsetController::Update() {
  if (!material) return;
  float x = platform::Time::time() * scrollSpeed;
  if (_invert) x = -x;
  material->SetTextureOffset(texturePropertyName, {x, 0.0f});
}

}  // namespace cranked
