#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class Button;
}

namespace cranked {

// Pauses the ride when the window loses the focus (the player switched to another window),
// by pressing the HUD's pause button: exactly what the player's own press would do, and only
// when that press would (the button showing and live, the ride not already paused). The ride
// stays paused until the player resumes it.
class FocusPause : public platform::Behaviour {
 public:
  platform::Ref<platform::Button> pauseButton;

 protected:
  void Start() override;
  void Update() override;

 private:
  int focusLosses_ = 0;
};

}  // namespace cranked
