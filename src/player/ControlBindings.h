#pragma once
#include <string_view>

#include "platform/input/InputBindings.h"

namespace platform {
class InputSystem;
}

namespace cranked {

// The player's riding bindings in the preference store (keys::binding), three per action:
// two keys and a pad button, by the names scripts use ("Space", "LeftShift", "RightTrigger",
// "None" for unbound). Nothing stored means the defaults.
class ControlBindings {
 public:
  static std::string_view SlotName(platform::BindingSlot slot);  // "Key1", "Key2", "Pad"

  // The stored bindings. A value naming no key or pad button, or one already bound to an
  // earlier slot, is put back to its default (or unbound, when the default is taken) with
  // one warning line naming the key and the value, and stored so; every other binding keeps
  // what it holds.
  static platform::InputBindings Load();
  // Stores every binding and commits at once.
  static void Save(const platform::InputBindings& bindings);
  // Load() into the input system: the riding code reads these from then on.
  static void ApplyStored(platform::InputSystem& input);
};

}  // namespace cranked
