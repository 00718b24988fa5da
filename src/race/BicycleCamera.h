#pragma once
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
// target. After a fall into water it stays put and widens to 60 degrees (30 otherwise).
class BicycleCamera : public platform::Behaviour {
 public:
  platform::Ref<platform::Transform> target;
  bool stuntCamera = false;
  float distance = 20.0f;
  float height = 5.0f;
  float heightDamping = 2.0f;  // per second
  float lookAtHeight = 0.0f;
  float rotationSnapTime = 0.3f;  // seconds
  platform::Ref<platform::Camera> _ThisCam;

  BicycleCamera() { SetExecutionOrder(1000); }

  float usedDistanceNow() const { return usedDistance; }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  platform::Vector3 lookAtVector{0.0f};
  float usedDistance = 0.0f;
  float wantedRotationAngle = 0.0f, wantedHeight = 0.0f;
  float currentRotationAngle = 0.0f, currentHeight = 0.0f;
  platform::Vector3 wantedPosition{0.0f};
  float yVelocity = 0.0f, zVelocity = 0.0f;
  platform::Ref<PerfectMouseLook> perfectMouseLook;
  platform::Ref<TPSCamSwitch> _tpsCam;
};

}  // namespace cranked
