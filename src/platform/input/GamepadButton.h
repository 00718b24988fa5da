#pragma once

namespace platform {

// Gamepad buttons the game can map to named buttons (SDL's game controller layout).
enum class GamepadButton {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
  LeftTrigger,
  RightTrigger,
  Count
};

}  // namespace platform
