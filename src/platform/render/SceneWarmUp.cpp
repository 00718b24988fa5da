/*
 * Collects a scene's enabled renderers and settles on one view at construction, then hands the
 * renderers to Renderer::DrawUnseen batch by batch. A single counter runs through the list twice,
 * and the half it stands in decides the per-pixel flag.
 */
#include "platform/render/SceneWarmUp.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraDirector.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/VirtualCamera.h"

namespace platform {

SceneWarmUp::SceneWarmUp(const Scene& scene) {
  const VirtualCamera* best = nullptr;
  for (const GameObject* root : scene.roots()) {
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>())
      if (r->enabled() && r->sharedMesh) renderers_.push_back(r);
    for (const Camera* c : root->GetComponentsInChildren<Camera>()) {
      if (!c->enabled()) continue;
      const bool main = c->gameObject().CompareTag("MainCamera");
      // An untagged camera holds the place only until a tagged one turns up; later tagged ones do
      // not replace that.
      if (!camera_ || (main && !camera_->gameObject().CompareTag("MainCamera"))) camera_ = c;
    }
    for (const VirtualCamera* v : root->GetComponentsInChildren<VirtualCamera>())
      if (v->enabled() && (!best || v->priority >= best->priority)) best = v;
  }
  if (!camera_) return;
  const CameraDirector* director = camera_->gameObject().GetComponent<CameraDirector>();
  view_ = director && director->enabled() && best
              ? best->view()
              : CameraView{camera_->transform().position(), camera_->transform().rotation(),
                           camera_->fieldOfView};
}

bool SceneWarmUp::Step(Renderer& renderer, std::size_t count) {
  // An empty list counts as done (0 >= 0), which also keeps the modulo below from dividing by
  // zero.
  if (done()) return false;
  // A batch never spans the two rounds.
  const std::size_t n = renderers_.size();
  // With 5 renderers and a count of 3, next_ goes 0, 3, 5, 8, 10, and the flag turns on at 5.
  const bool perPixel = next_ >= n;
  const std::size_t from = next_ % n;
  const std::size_t to = std::min(n, from + std::max<std::size_t>(count, 1));
  batch_.assign(renderers_.begin() + static_cast<std::ptrdiff_t>(from),
                renderers_.begin() + static_cast<std::ptrdiff_t>(to));
  next_ += to - from;
  renderer.DrawUnseen(batch_, *camera_, view_, perPixel);
  return !done();
}

}  // namespace platform
