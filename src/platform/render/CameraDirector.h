#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/CameraView.h"

namespace platform {

class VirtualCamera;

// On the gameplay camera's object. While enabled it shows the best live VirtualCamera (see
// there) and, when that changes, blends the view from what was shown to the new camera over
// `blendTime` seconds of scaled time (eased in and out). With no live virtual camera it shows
// the camera's own transform. Disabled, the camera's own transform drives the view at once.
// It never moves the camera's transform, so whatever drives that keeps its own state.
class CameraDirector final : public Behaviour {
 public:
  CameraDirector() { SetExecutionOrder(kExecutionOrder); }
  static constexpr int kExecutionOrder = 30000;  // after every other LateUpdate (cameras)

  float blendTime = 2.0f;  // seconds; 0 cuts
  // The first virtual camera shown since the scene started appears at once (the intro
  // camera), instead of flying in from wherever the gameplay camera was placed.
  bool cutToFirstCamera = true;

  bool hasView() const { return hasView_; }
  const CameraView& shownView() const { return shown_; }
  bool blending() const { return blending_; }
  // The virtual camera shown or blended to; nullptr while the own view is the target.
  VirtualCamera* target() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  CameraView OwnView() const;

  Ref<VirtualCamera> target_;
  bool targetIsOwn_ = true;
  bool hasView_ = false;
  bool shownAnyCamera_ = false;
  bool blending_ = false;
  float blendElapsed_ = 0.0f;
  CameraView from_;
  CameraView shown_;
};

}  // namespace platform
