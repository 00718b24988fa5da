#pragma once
#include <span>
#include <string_view>

#include "platform/math/Types.h"

struct ImDrawList;

namespace platform {

// Simple vector icons drawn into a square: play, pause, home, restart, arrow_left,
// arrow_right, arrow_up, arrow_down, lock, coin, gem, gear, star, check, cross, plus, minus,
// sound, mute, heart, flag.
class UiIcons {
 public:
  static std::span<const std::string_view> Names();
  static bool Has(std::string_view name);
  // Draws `name` centred at `center` (window pixels) within a square of side `size`.
  // Returns false (drawing nothing) for an unknown name.
  static bool Draw(ImDrawList& list, std::string_view name, Vector2 center, float size, unsigned color);
};

}  // namespace platform
