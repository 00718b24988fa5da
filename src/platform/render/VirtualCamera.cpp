/*
 * Keeps the component in its world's RenderRegistry while enabled, and builds its view afresh from
 * the transform at each call.
 */
#include "platform/render/VirtualCamera.h"

#include "platform/core/GameObject.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

CameraView VirtualCamera::view() const {
  return {transform().position(), transform().rotation(), fieldOfView};
}

void VirtualCamera::OnEnable() { serial_ = RenderRegistry::Of(gameObject().world()).Add(*this); }
void VirtualCamera::OnDisable() { RenderRegistry::Of(gameObject().world()).Remove(*this); }

}  // namespace platform
