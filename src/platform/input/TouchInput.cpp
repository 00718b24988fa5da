/*
 * Static front for the current World's InputSystem; each call looks the World up afresh, so one
 * must be current.
 */
#include "platform/input/TouchInput.h"

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"

namespace platform {

bool TouchInput::GetButton(std::string_view name) {
  return InputSystem::Of(World::Current()).GetButton(name);
}
bool TouchInput::GetButtonDown(std::string_view name) {
  return InputSystem::Of(World::Current()).GetButtonDown(name);
}
bool TouchInput::GetButtonUp(std::string_view name) {
  return InputSystem::Of(World::Current()).GetButtonUp(name);
}
float TouchInput::GetAxis(std::string_view axis) {
  // Answers zero here, so keyboard movement never shows up as a touch axis.
  if (axis == "Horizontal" || axis == "Vertical") return 0.0f;  // keyboard axes are Input's
  return InputSystem::Of(World::Current()).GetAxisRaw(axis);
}

}  // namespace platform
