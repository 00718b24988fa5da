#pragma once
#include <array>

namespace platform {
class World;
}

namespace cranked {

// The player's interface size: how much larger than the reference layout text and widgets
// are drawn on every screen (UiSystem grows each panel as far as it still fits the window).
// Stored under keys::kInterfaceSize; applied at once and when the game starts.
class InterfaceSize {
 public:
  static constexpr int kAutomatic = 0;
  // The choices the settings offer, in order: automatic, then percentages.
  static constexpr std::array<int, 6> kChoices{kAutomatic, 100, 125, 150, 175, 200};

  // The stored choice (kAutomatic when none). A stored value that is no choice is replaced
  // by the nearest one in range, with one warning line, and written back.
  static int Stored();
  // Stores `choice` (one of kChoices) and applies it to the world's canvas.
  static void Choose(platform::World& world, int choice);
  // Applies the stored choice to the world's canvas.
  static void Apply(platform::World& world);
};

}  // namespace cranked
