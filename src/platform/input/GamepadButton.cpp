/*
 * Converts gamepad buttons to and from text using two constant tables indexed by the enum's
 * numeric value. One table holds the spellings that are read back by exact match, the other the
 * short labels, which are output only. Count has no table row, so each function handles it apart
 * from the tables.
 */
#include "platform/input/GamepadButton.h"

#include <array>

namespace platform {
namespace {

constexpr std::size_t kCount = static_cast<std::size_t>(GamepadButton::Count);

// Must follow the order of GamepadButton: LeftShoulder is value 9, so entry 9 here is
// "LeftShoulder" and entry 9 of kLabels is "LB". A missing entry would still compile and leave an
// empty string at the end.
constexpr std::array<std::string_view, kCount> kNames = {"A",
                                                         "B",
                                                         "X",
                                                         "Y",
                                                         "Back",
                                                         "Guide",
                                                         "Start",
                                                         "LeftStick",
                                                         "RightStick",
                                                         "LeftShoulder",
                                                         "RightShoulder",
                                                         "DPadUp",
                                                         "DPadDown",
                                                         "DPadLeft",
                                                         "DPadRight",
                                                         "LeftTrigger",
                                                         "RightTrigger"};

constexpr std::array<std::string_view, kCount> kLabels = {
    "A",  "B",  "X",        "Y",          "Back",       "Guide",       "Start", "LS", "RS",
    "LB", "RB", "D-pad up", "D-pad down", "D-pad left", "D-pad right", "LT",    "RT"};

}  // namespace

std::string_view GamepadButtonName(GamepadButton button) {
  // A negative value turns into a huge unsigned one, so the single upper-bound test rejects it
  // along with Count.
  const auto i = static_cast<std::size_t>(button);
  return i < kCount ? kNames[i] : "None";
}

std::optional<GamepadButton> GamepadButtonFromName(std::string_view name) {
  // "None" is not in the table, so it is matched first. The result holds Count, which a caller can
  // tell apart from the empty result for an unknown name such as "a".
  if (name == "None") return GamepadButton::Count;
  for (std::size_t i = 0; i < kCount; ++i) {
    if (kNames[i] == name) return static_cast<GamepadButton>(i);
  }
  return std::nullopt;
}

std::string_view GamepadButtonLabel(GamepadButton button) {
  const auto i = static_cast<std::size_t>(button);
  return i < kCount ? kLabels[i] : "";
}

}  // namespace platform
