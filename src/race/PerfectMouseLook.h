#pragma once
#include "platform/core/Behaviour.h"
#include "platform/math/Types.h"

namespace cranked {

// Turns the gameplay camera by dragging in the touch look area ("Mouse X"/"Mouse Y"), and
// tells the chase camera while a drag turns the view (`movement`).
class PerfectMouseLook : public platform::Behaviour {
 public:
  platform::Vector2 clampInDegrees{360.0f, 180.0f};  // full range per axis; >= 360 unlimited
  platform::Vector2 sensitivity{2.0f, 2.0f};
  platform::Vector2 smoothing{3.0f, 3.0f};
  platform::Vector2 targetDirection{0.0f, 0.0f};  // (tilt, heading) degrees
  platform::Vector2 targetCharacterDirection{0.0f, 0.0f};
  bool movement = false;
  bool autoRotate = false;

  PerfectMouseLook() { SetExecutionOrder(800); }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  platform::Vector2 _mouseAbsolute{0.0f, 0.0f};
  platform::Vector2 _smoothMouse{0.0f, 0.0f};
};

}  // namespace cranked
