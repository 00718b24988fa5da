#pragma once
#include <string_view>

#include "platform/input/InputBindings.h"

namespace platform {
class InputSystem;
}

namespace cranked {

// The player's riding bindings in the preference store (keys::binding), three per action:
// two keys and a pad button, by the names scripts use ("Space", "LeftShift", "RightTrigger",
// "None" for unbound). Only a binding that differs from its default is stored; a slot with
// nothing stored holds the default.
class ControlBindings {
 public:
  static std::string_view SlotName(platform::BindingSlot slot);  // "Key1", "Key2", "Pad"

  // The stored bindings over the defaults. A value naming no key or pad button, or one
  // already bound to an earlier slot, is put back to its default (or unbound, when the
  // default is taken) with one warning line naming the key and the value; a needed action
  // (Pause) left without a key or a pad button gets its default back, with one warning.
  // Every other binding keeps what it holds. After a repair, or when a stored binding equals
  // its default (a store written in full by an earlier build), the store is written again
  // as Save does.
  static platform::InputBindings Load();
  // Stores the bindings that differ from the defaults, removes the others' keys, and
  // commits at once.
  static void Save(const platform::InputBindings& bindings);
  // Load() into the input system: the riding code reads these from then on.
  static void ApplyStored(platform::InputSystem& input);
};

}  // namespace cranked
