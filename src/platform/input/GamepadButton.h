#pragma once
#include <optional>
#include <string_view>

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

// "A", "LeftShoulder", "DPadUp", "RightTrigger" ... (as spelled above); Count reads "None".
std::string_view GamepadButtonName(GamepadButton button);
// The button so spelled (also "None" for Count); empty when unknown.
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name);
// The button as printed on a pad: "A", "LB", "RT", "D-pad up", "Start".
std::string_view GamepadButtonLabel(GamepadButton button);

}  // namespace platform
