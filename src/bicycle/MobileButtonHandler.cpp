/*
 * Turns pointer events into the button's value; in hold mode a cancel clears it at once, without
 * asking `holders()` as a lift does.
 */
#include "bicycle/MobileButtonHandler.h"

namespace cranked {

void MobileButtonHandler::OnPointerDown(const platform::PointerData&) {
  if (toggle) {
    buttonPressed = buttonPressed == direction ? 0 : direction;
  } else {
    buttonPressed = direction;
  }
}

void MobileButtonHandler::OnPointerUp(const platform::PointerData&, bool) {
  if (!toggle && holders() == 0) buttonPressed = 0;
}

void MobileButtonHandler::OnPointerCancel() {
  if (!toggle) buttonPressed = 0;
}

}  // namespace cranked
