/*
 * Compares the input system's running count of focus losses with the last one seen on each update,
 * and clicks the pause button when it has changed.
 */
#include "race/FocusPause.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"

namespace cranked {

void FocusPause::Start() {
  // Losses from before the ride count as already seen, so they do not press the button.
  focusLosses_ = platform::InputSystem::Of(gameObject().world()).focusLosses();
  if (!pauseButton) platform::Log::Warning("FocusPause: pauseButton is not assigned");
}

void FocusPause::Update() {
  const int losses = platform::InputSystem::Of(gameObject().world()).focusLosses();
  if (losses == focusLosses_) return;
  focusLosses_ = losses;
  if (platform::Button* b = pauseButton.get()) b->Click();
}

}  // namespace cranked
