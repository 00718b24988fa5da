#pragma once
#include <cstdint>

#include "platform/core/Behaviour.h"

namespace cranked {

// The gameplay scene's eye on the pads. Plugging a pad in or pulling one out while the ride
// runs pauses it (the player's hands are elsewhere for a moment). Rumble follows the ride:
// a short tap at each checkpoint, a firm one on landing after time in the air, a long one
// when the rider is thrown, at the player's strength setting (stored "RumbleStrength", 0 off
// to 1 full; a stored value outside that is brought into it with one warning line).
class PadWatch : public platform::Behaviour {
 public:
  // Time in the air (s) before touching down counts as a landing worth a rumble.
  static constexpr float kLandingAirSeconds = 0.35f;

  static float StoredStrength();

 protected:
  void Start() override;
  void Update() override;

 private:
  int connectionChanges_ = 0;
  std::int32_t checkpoints_ = 0;
  bool thrown_ = false;
  float airSeconds_ = 0.0f;
};

}  // namespace cranked
