#pragma once
#include "bicycle/LandingWatch.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/math/Types.h"

namespace platform {
class Camera;
}

namespace cranked {

class PerfectMouseLook;
class TPSCamSwitch;

// The chase camera: stays `distance` behind and `height` above its target, swings its
// heading back behind the target unless a drag or a stunt section holds it, and looks at the
// target. It sees `ridingFov` degrees high (30, a long-lens look, unless the comfort settings
// widen it); after a fall into water it stays put and widens to at least 60 degrees.
//
// On top of that chase, for the feel of a ride:
// - a thrown rider's ragdoll (`thrownTarget`, set by the camera switch) is followed through
//   a smoothed point and without swinging to its tumbling heading, so it stays framed;
// - a change of target (thrown, getting off, a respawn's jump back to a checkpoint) eases
//   the view from where it was over `targetBlendTime` instead of cutting;
// - motion effects, all behind the one switch `motionEffects` (a reduced-motion setting
//   turns it off): the view widens with the bicycle's speed, and a landing dips the view
//   briefly, deeper for a longer drop.
class BicycleCamera : public platform::Behaviour {
 public:
  platform::Ref<platform::Transform> target;
  bool stuntCamera = false;
  float distance = 20.0f;
  float height = 5.0f;
  float heightScale = 1.0f;    // times `height`: the comfort settings' camera presets
  float ridingFov = 30.0f;     // vertical degrees while riding, before the speed widening
  float heightDamping = 2.0f;  // per second
  float lookAtHeight = 0.0f;
  float rotationSnapTime = 0.3f;  // seconds
  platform::Ref<platform::Camera> _ThisCam;

  bool thrownTarget = false;        // the target is a thrown rider's ragdoll
  float crashFollowTime = 0.25f;    // s: smoothing of the point followed while thrown
  float targetBlendTime = 0.8f;     // s: easing from the old view to a new target's
  float speedFovWiden = 6.0f;       // degrees added to the view at `speedFovFull`
  float speedFovFrom = 6.0f;        // m/s: the widening starts here
  float speedFovFull = 12.0f;       // m/s: and is whole here
  float landingDipPerMetre = 0.1f;  // m of dip per metre of drop
  float landingDipMax = 0.5f;       // m
  float landingDipTime = 0.35f;     // s: down and back up

  // The one switch for the camera's motion effects (speed widening, landing dip).
  static inline bool motionEffects = true;

  BicycleCamera() { SetExecutionOrder(1000); }

  float usedDistanceNow() const { return usedDistance; }
  // Dips the view as a landing from `drop` metres does (nothing while motion effects are off).
  void Dip(float drop);
  // The degrees the speed adds to the view this frame.
  float speedWidening() const { return fovWiden_; }
  // How far (m, negative: down) a landing's dip moves the view this frame.
  float dipNow() const { return dipNow_; }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  // The bicycle's speed (m/s) and its landings, for the motion effects.
  float BicycleSpeed(float dt);
  float DipOffset(float dt);

  platform::Vector3 lookAtVector{0.0f};
  float usedDistance = 0.0f;
  float wantedRotationAngle = 0.0f, wantedHeight = 0.0f;
  float currentRotationAngle = 0.0f, currentHeight = 0.0f;
  platform::Vector3 wantedPosition{0.0f};
  float yVelocity = 0.0f, zVelocity = 0.0f;
  platform::Ref<PerfectMouseLook> perfectMouseLook;
  platform::Ref<TPSCamSwitch> _tpsCam;

  const platform::Transform* followed_ = nullptr;  // identity of last frame's target only
  platform::Vector3 focus_{0.0f}, focusVelocity_{0.0f};
  platform::Vector3 blendFromPosition_{0.0f}, blendFromLook_{0.0f}, lastLook_{0.0f};
  float blendTime_ = 0.0f;  // s since the target changed; >= targetBlendTime when settled
  float fovWiden_ = 0.0f, fovVelocity_ = 0.0f;
  float dipDepth_ = 0.0f, dipTime_ = 0.0f;  // m, s since the dip began
  float dipNow_ = 0.0f;
  LandingWatch landing_;
};

}  // namespace cranked
