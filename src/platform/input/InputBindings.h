#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/input/GamepadButton.h"
#include "platform/input/Key.h"

namespace platform {

// The riding actions a player can rebind. Each holds a named button of the InputSystem
// (ButtonName), which the riding code reads; the four steering actions make the
// "Horizontal" and "Vertical" axes together with the left stick.
enum class InputAction {
  SteerLeft,
  SteerRight,
  Pedal,
  Brake,  // and reverse
  Sprint,
  Hop,
  Wheelie,
  GetOff,  // or back on
  Respawn,
  BackToCheckpoint,
  Pause,
  ControlsCard,  // opens and closes the controls card
  LookLeft,      // turn the view as the right stick does (unbound by default)
  LookRight,
  Count
};

// The places of one action's bindings: two keys and one pad button.
enum class BindingSlot { Key1, Key2, Pad, Count };

struct ActionBinding {
  std::array<Key, 2> keys{Key::None, Key::None};  // Key::None: unbound
  GamepadButton pad = GamepadButton::Count;       // Count: unbound
  bool operator==(const ActionBinding&) const = default;
};

// One binding of every riding action; default-constructed it holds the defaults. A key or
// pad button is bound to at most one slot: binding it elsewhere moves the slot's old
// binding to where it came from (a swap), so no two actions ever share one.
class InputBindings {
 public:
  static constexpr std::size_t kActions = static_cast<std::size_t>(InputAction::Count);

  InputBindings();
  static ActionBinding Default(InputAction action);
  // "SteerLeft", "BackToCheckpoint": stable spellings, for the store and messages.
  static std::string_view Id(InputAction action);
  // The named button the action holds ("BHop", "Return", "Pause").
  static std::string_view ButtonName(InputAction action);
  // As a player reads it: "Steer left", "Jump".
  static std::string_view Caption(InputAction action);

  const ActionBinding& operator[](InputAction action) const { return bindings_[Index(action)]; }
  bool operator==(const InputBindings&) const = default;

  // What a rebinding moved: the other slot that held the new key or button, which now holds
  // what the rebound slot held before (possibly nothing).
  struct Moved {
    InputAction action;
    BindingSlot slot;
  };
  // Binds `key` (Key::None unbinds) or `button` to one slot, swapping as described above.
  std::optional<Moved> Bind(InputAction action, BindingSlot slot, Key key);
  std::optional<Moved> Bind(InputAction action, GamepadButton button);
  // Replaces one action's bindings as they stand (loading); no swapping.
  void Set(InputAction action, const ActionBinding& binding) { bindings_[Index(action)] = binding; }
  void ResetToDefaults() { *this = InputBindings(); }

  // The first bound key of an action (Key::None when it has none).
  Key FirstKey(InputAction action) const;

  // An action a player cannot do without: Pause, the way out of a ride (the pause panel leads
  // to every other screen). It keeps a key and a pad button whatever is rebound or cleared;
  // the menus' own keys (arrows, Enter, Escape; the pad's d-pad, A and B) are not bindings.
  static bool Needed(InputAction action);
  // What a needed action is missing in these bindings.
  struct Missing {
    InputAction action;
    bool key;  // it has no key, else it has no pad button
  };
  std::optional<Missing> Stranded() const;

 private:
  static std::size_t Index(InputAction a) { return static_cast<std::size_t>(a); }
  std::array<ActionBinding, kActions> bindings_;
};

}  // namespace platform
