#pragma once
#include <cstddef>
#include <vector>

#include "platform/render/CameraView.h"

namespace platform {

class Camera;
class MeshRenderer;
class Renderer;
class Scene;

// A scene that is built but not yet live, drawn unseen a few objects a frame (see
// Renderer::DrawUnseen), so that the driver's shader compiles and the mesh uploads of its
// first frame are done while the scene before it is still on show. Every object is drawn
// twice over: as it is, then lit per pixel for the smooth shapes made only as the scene
// wakes (a seated rider). Holds pointers into the scene: step it only while the scene stays
// built and not live.
class SceneWarmUp {
 public:
  // The scene's active mesh renderers, seen from its camera tagged "MainCamera" (else its
  // first active camera) as its first frame will show it: through the camera's director,
  // from the enabled virtual camera of the highest priority (of equals, the last), else
  // from the camera itself. Nothing to draw without a camera.
  explicit SceneWarmUp(const Scene& scene);

  // Draws the next `count` renderers (at least one); false once all were drawn both ways.
  bool Step(Renderer& renderer, std::size_t count);
  bool done() const { return camera_ == nullptr || next_ >= 2 * renderers_.size(); }
  // The draws a whole warm-up makes: twice the renderers.
  std::size_t size() const { return 2 * renderers_.size(); }

 private:
  const Camera* camera_ = nullptr;
  CameraView view_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<MeshRenderer*> batch_;
  std::size_t next_ = 0;  // of the renderers taken twice over
};

}  // namespace platform
