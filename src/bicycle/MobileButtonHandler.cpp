#include "bicycle/MobileButtonHandler.h"

namespace cranked {

void MobileButtonHandler::OnPointerDown(const platform::PointerData&) { buttonPressed = direction; }

void MobileButtonHandler::OnPointerUp(const platform::PointerData&, bool) {
  if (holders() == 0) buttonPressed = 0;
}

void MobileButtonHandler::OnPointerCancel() { buttonPressed = 0; }

}  // namespace cranked
