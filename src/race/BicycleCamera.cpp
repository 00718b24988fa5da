#include "race/BicycleCamera.h"

#include "bicycle/BicycleController.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "race/GameManager.h"
#include "race/PerfectMouseLook.h"

namespace cranked {

void BicycleCamera::Start() {
  perfectMouseLook = gameObject().GetComponent<PerfectMouseLook>();
  if (stuntCamera) {
    height = 1.5f;
  } else if (auto* bike = gameObject().world().FindObjectOfType<BicycleController>()) {
    target = &bike->transform();
  }
}

void BicycleCamera::LateUpdate() {
  if (!target) return;
  const GameManager* gm = GameManager::instance.get();
  const bool stunt = gm && gm->_performStunt;
  const bool water = gm && gm->_isdidislodgedinWater;
  platform::Transform& self = transform();
  wantedHeight = target->position().y + height;
  currentHeight = self.position().y;
  wantedRotationAngle = platform::eul(target->rotation()).y;
  currentRotationAngle = platform::eul(self.rotation()).y;
  const bool dragging = perfectMouseLook && perfectMouseLook->movement;
  if (!dragging && !stunt)
    currentRotationAngle =
        platform::SmoothDampAngle(currentRotationAngle, wantedRotationAngle, yVelocity, rotationSnapTime);
  currentHeight =
      platform::Lerp(currentHeight, wantedHeight, heightDamping * platform::Time::fixedDeltaTime());
  float fov = 30.0f;
  if (water) {
    fov = 60.0f;
  } else {
    wantedPosition = {target->position().x, currentHeight, target->position().z};
    usedDistance = platform::SmoothDampAngle(usedDistance, distance, zVelocity, 0.1f);
    wantedPosition +=
        platform::rot(0.0f, currentRotationAngle, 0.0f) * platform::Vector3(0.0f, 0.0f, -usedDistance);
    self.SetPosition(wantedPosition);
  }
  if (_ThisCam) _ThisCam->fieldOfView = fov;
  self.LookAt(target->position() + lookAtVector);
  lookAtVector = {0.0f, lookAtHeight, 0.0f};
}

}  // namespace cranked
