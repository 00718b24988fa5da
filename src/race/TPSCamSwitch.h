#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace cranked {

class BicycleCamera;
class BicycleStatus;

// Decides every frame what the chase camera follows and from how high: the seated rider
// (1.5), the walking character (3, looking 1 above it), or the thrown rider's ragdoll hips
// (5, or 1.5 in water).
class TPSCamSwitch : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> cyclist;
  platform::Ref<platform::GameObject> externalCharacter;  // may be missing
  platform::Ref<BicycleCamera> bicycleCamera;
  platform::Ref<BicycleStatus> bicycleStatus;

  TPSCamSwitch() { SetExecutionOrder(900); }

 protected:
  void LateUpdate() override;
};

}  // namespace cranked
