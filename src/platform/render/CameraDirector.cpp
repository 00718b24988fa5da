/*
 * Each LateUpdate picks a goal view, the best virtual camera's or else the object's own, and
 * either copies it to shown_ or mixes towards it from from_. The goal is read afresh every time,
 * so a blend follows a camera that is still moving.
 */
#include "platform/render/CameraDirector.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/VirtualCamera.h"

namespace platform {

VirtualCamera* CameraDirector::target() const { return targetIsOwn_ ? nullptr : target_.get(); }

CameraView CameraDirector::OwnView() const {
  const Camera* cam = gameObject().GetComponent<Camera>();
  return {transform().position(), transform().rotation(), cam ? cam->fieldOfView : 60.0f};
}

void CameraDirector::OnEnable() {
  // Switched on: what is on screen now is the camera's own view; a live virtual camera is
  // blended to from there by the next LateUpdate.
  targetIsOwn_ = true;
  target_ = {};
  blending_ = false;
  shown_ = OwnView();
  hasView_ = true;
}

void CameraDirector::OnDisable() {
  hasView_ = false;
  blending_ = false;
}

void CameraDirector::LateUpdate() {
  VirtualCamera* best = RenderRegistry::Of(gameObject().world()).BestVirtualCamera();
  const CameraView goal = best ? best->view() : OwnView();
  const bool changed = best ? (targetIsOwn_ || target_.get() != best) : !targetIsOwn_;
  if (changed) {
    const bool cut = blendTime <= 0.0f || (best && !shownAnyCamera_ && cutToFirstCamera);
    // Starting from the view on screen lets a change in the middle of a blend carry on without a
    // jump.
    from_ = shown_;
    blending_ = !cut;
    blendElapsed_ = 0.0f;
    targetIsOwn_ = best == nullptr;
    target_ = best ? Ref<VirtualCamera>(*best) : Ref<VirtualCamera>();
  }
  if (best) shownAnyCamera_ = true;
  if (blending_) {
    blendElapsed_ += Time::deltaTime();
    // With blendTime 2 and 0.5 s elapsed, s is 0.25 and the eased weight about 0.156. The
    // comparison comes first so that a blendTime lowered to 0 during a blend is not divided by.
    const float s = blendElapsed_ >= blendTime ? 1.0f : blendElapsed_ / blendTime;
    shown_ = CameraView::Mix(from_, goal, s * s * (3.0f - 2.0f * s));
    if (s >= 1.0f) blending_ = false;
  } else {
    shown_ = goal;
  }
  hasView_ = true;
}

}  // namespace platform
