/*
 * Turns pointer presses on the widget into a named button hold, passing on only changes of state,
 * so a second finger adds no second hold.
 */
#include "platform/input/TouchButton.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"

namespace platform {

const std::string& TouchButton::name() const { return buttonName.empty() ? gameObject().name() : buttonName; }

void TouchButton::Hold(bool on) {
  if (on == holding_) return;
  holding_ = on;
  InputSystem& input = InputSystem::Of(gameObject().world());
  // Stored on press so that the release lets go of the same name.
  if (on) heldName_ = name();
  input.HoldNamedButton(heldName_, on);
}

void TouchButton::OnPointerDown(const PointerData&) { Hold(true); }

void TouchButton::OnPointerUp(const PointerData&, bool) {
  if (holders() == 0) Hold(false);
}

void TouchButton::OnPointerCancel() { Hold(false); }

}  // namespace platform
