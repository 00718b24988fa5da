#include "platform/render/RenderRegistry.h"

#include "platform/core/World.h"
#include "platform/render/VirtualCamera.h"

namespace platform {

RenderRegistry& RenderRegistry::Of(World& world) {
  if (auto* s = world.GetSystem<RenderRegistry>()) return *s;
  return world.AddSystem<RenderRegistry>();
}

VirtualCamera* RenderRegistry::BestVirtualCamera() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : virtualCameras_) {
    if (!best || v->priority > best->priority ||
        (v->priority == best->priority && v->activationSerial() > best->activationSerial())) {
      best = v;
    }
  }
  return best;
}

}  // namespace platform
