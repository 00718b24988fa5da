/*
 * Finds or creates a World's registry, keeps its overlays sorted as they are added so the renderer
 * can simply walk them, and picks the winning virtual camera.
 */
#include "platform/render/RenderRegistry.h"

#include "platform/core/World.h"
#include "platform/render/VirtualCamera.h"

namespace platform {

RenderRegistry& RenderRegistry::Of(World& world) {
  if (auto* s = world.GetSystem<RenderRegistry>()) return *s;
  return world.AddSystem<RenderRegistry>();
}

int RenderRegistry::AddOverlay(int order, Overlay draw) {
  const int id = ++nextOverlayId_;
  // Stepping past equal orders too puts the newcomer behind them: 5 added to 0, 5, 10 lands just
  // before the 10.
  auto at = overlays_.begin();
  while (at != overlays_.end() && at->order <= order) ++at;
  overlays_.insert(at, OverlayEntry{order, id, std::move(draw)});
  return id;
}

// An id no longer listed changes nothing; ids count up from 1, so 0 matches no overlay.
void RenderRegistry::RemoveOverlay(int id) {
  for (auto it = overlays_.begin(); it != overlays_.end(); ++it) {
    if (it->id == id) {
      overlays_.erase(it);
      // The erase invalidated `it`, so the loop must not go on.
      return;
    }
  }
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
