/*
 * Places and aims the chase camera once per frame in LateUpdate. It first settles which point to
 * follow, then eases height and heading towards the target's, adds the speed widening and the
 * landing dip, and finally writes position, field of view and look direction. Height and heading
 * are read back from the camera's own transform each frame, so they continue from wherever the
 * view is. The bicycle's speed and landings come through GameManager's current cycle, not through
 * the target.
 */
#include "race/BicycleCamera.h"

#include <algorithm>
#include <cmath>

#include "bicycle/BicycleController.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "race/GameManager.h"
#include "race/PerfectMouseLook.h"

namespace cranked {

namespace {
constexpr float kWaterFov = 60.0f;  // degrees
float SmoothStep(float x) {
  const float t = std::clamp(x, 0.0f, 1.0f);
  // Flat at both ends, so a blend starts and stops gently: 0.25 gives about 0.16, 0.5 gives 0.5.
  return t * t * (3.0f - 2.0f * t);
}
}  // namespace

void BicycleCamera::Start() {
  perfectMouseLook = gameObject().GetComponent<PerfectMouseLook>();
  if (stuntCamera) {
    height = 1.5f;
  } else if (auto* bike = gameObject().world().FindObjectOfType<BicycleController>()) {
    target = &bike->transform();
  }
}

void BicycleCamera::Dip(float drop) {
  if (!motionEffects || drop <= 0.0f) return;
  // With the defaults a 3 m drop dips 0.3 m, and from 5 m on the cap of 0.5 m holds. A new landing
  // replaces a dip still running.
  dipDepth_ = std::min(landingDipPerMetre * drop, landingDipMax);
  dipTime_ = 0.0f;
}

float BicycleCamera::BicycleSpeed(float dt) {
  const GameManager* gm = GameManager::instance.get();
  const BicycleController* bike = gm ? gm->_currentCycle.get() : nullptr;
  if (!bike || !bike->rb) return 0.0f;
  // The landing watch is stepped here, so this must run once per frame even if only the landings
  // matter.
  if (const float drop = landing_.Step(bike->isAirborne, bike->transform().position().y, dt); drop > 0.0f)
    Dip(drop);
  return glm::length(bike->rb->velocity());
}

float BicycleCamera::DipOffset(float dt) {
  if (dipDepth_ <= 0.0f) return 0.0f;
  dipTime_ += dt;
  if (!motionEffects || dipTime_ >= landingDipTime) {
    dipDepth_ = 0.0f;
    return 0.0f;
  }
  // Half a sine wave: zero at the start, deepest at half of landingDipTime, zero again at the end.
  return -dipDepth_ * std::sin(platform::kPi * dipTime_ / landingDipTime);
}

void BicycleCamera::LateUpdate() {
  if (!target) return;
  const GameManager* gm = GameManager::instance.get();
  const bool stunt = gm && gm->_performStunt;
  const bool water = gm && gm->_isdidislodgedinWater;
  const float dt = platform::Time::deltaTime();
  platform::Transform& self = transform();

  // A new target is reached from the view as it is: position and look point ease over.
  if (target.get() != followed_) {
    // The very first target counts as already blended, since there is no earlier view to ease
    // from.
    blendTime_ = followed_ ? 0.0f : targetBlendTime;
    blendFromPosition_ = self.position();
    blendFromLook_ = lastLook_;
    followed_ = target.get();
    focus_ = target->position();
    focusVelocity_ = platform::Vector3(0.0f);
  }
  // A ragdoll's hips jolt with every bounce: follow them through a smoothed point.
  focus_ = thrownTarget ? platform::SmoothDamp(focus_, target->position(), focusVelocity_, crashFollowTime)
                        : target->position();

  wantedHeight = focus_.y + height * heightScale;
  currentHeight = self.position().y;
  wantedRotationAngle = platform::eul(target->rotation()).y;
  currentRotationAngle = platform::eul(self.rotation()).y;
  const bool dragging = perfectMouseLook && perfectMouseLook->movement;
  // A tumbling ragdoll has no heading worth swinging to: the view keeps the one it had.
  if (!dragging && !stunt && !thrownTarget)
    currentRotationAngle =
        platform::SmoothDampAngle(currentRotationAngle, wantedRotationAngle, yVelocity, rotationSnapTime);
  currentHeight =
      platform::Lerp(currentHeight, wantedHeight, heightDamping * platform::Time::fixedDeltaTime());

  // Called before DipOffset because it may start a dip, which then begins in this same frame.
  const float speed = BicycleSpeed(dt);
  const float widen =
      motionEffects && !thrownTarget
          ? speedFovWiden * std::clamp((speed - speedFovFrom) / (speedFovFull - speedFovFrom), 0.0f, 1.0f)
          : 0.0f;
  fovWiden_ = platform::SmoothDamp(fovWiden_, widen, fovVelocity_, 0.5f);
  const float dip = dipNow_ = DipOffset(dt);

  blendTime_ += dt;
  const float blend = targetBlendTime > 0.0f ? SmoothStep(blendTime_ / targetBlendTime) : 1.0f;
  float fov = ridingFov + fovWiden_;
  if (water) {
    // In water the position is not written, and the speed widening is left out of the angle.
    fov = std::max(kWaterFov, ridingFov);
  } else {
    wantedPosition = {focus_.x, currentHeight, focus_.z};
    usedDistance = platform::SmoothDampAngle(usedDistance, distance, zVelocity, 0.1f);
    wantedPosition +=
        platform::rot(0.0f, currentRotationAngle, 0.0f) * platform::Vector3(0.0f, 0.0f, -usedDistance);
    // The dip is added to a copy, so wantedPosition stays the undipped place.
    const platform::Vector3 at = wantedPosition + platform::Vector3(0.0f, dip, 0.0f);
    self.SetPosition(blend < 1.0f ? platform::Lerp(blendFromPosition_, at, blend) : at);
  }
  if (_ThisCam) _ThisCam->fieldOfView = fov;
  const platform::Vector3 look = focus_ + lookAtVector;
  lastLook_ = blend < 1.0f && !water ? platform::Lerp(blendFromLook_, look, blend) : look;
  self.LookAt(lastLook_);
  lookAtVector = {0.0f, lookAtHeight, 0.0f};
}

}  // namespace cranked
