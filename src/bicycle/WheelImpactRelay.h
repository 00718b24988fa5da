#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace cranked {

class BicycleStatus;

// On each physics wheel: the wheels are bodies of their own, so their collisions reach only
// behaviours on the wheel objects. This hands every collision that begins on the wheel to
// the bicycle's crash detection, which judges it as a wheel hit.
class WheelImpactRelay final : public platform::Behaviour {
 public:
  platform::Ref<BicycleStatus> status;

  void OnCollisionEnter(const platform::Collision& collision) override;
};

}  // namespace cranked
