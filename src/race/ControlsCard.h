#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Label.h"

namespace cranked {

// The controls card of the gameplay HUD: what each control does, written for the device in
// use (keys, a game controller's buttons, or the touch buttons). Until the player has
// dismissed it once (its button, its key (H), or A on a controller; then "controlsCardSeen"
// is 1) it opens by itself at the start of each ride, over the intro, and steps aside when
// the race clock starts (or the game is paused) so the track is clear. Its key or the pause
// panel's CONTROLS button open it at any time; opened so, it stays until closed.
//
// It names the player's bindings (InputSystem::bindings) and writes itself again when they
// change.
class ControlsCard : public platform::Behaviour {
 public:
  struct Line {
    std::string what;  // "Steer"
    std::string how;   // "A / D  or  Left / Right"
  };
  // The card's lines for a device and bindings.
  static std::vector<Line> Lines(platform::InputDevice device, const platform::InputBindings& bindings);

  platform::Ref<platform::GameObject> panel;  // the card itself; this behaviour sits beside it
  platform::Ref<platform::Label> heading;     // "CONTROLS  -  KEYBOARD"
  // One row per line: what it does (left) and how (right); rows beyond the lines are blank.
  std::vector<platform::Ref<platform::Label>> actions, bindings;

  // Opens the card at the player's request.
  void Open();
  // Closes the card and remembers that the player has seen it.
  void Close();
  bool open() const { return panel && panel->ActiveSelf(); }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Fill(platform::InputDevice device);
  void Show();

  bool requested_ = false;  // opened by the player, not by the ride's start
  platform::InputDevice shownFor_ = platform::InputDevice::Keyboard;
  int shownVersion_ = -1;  // the bindings' version the card was written for
};

}  // namespace cranked
