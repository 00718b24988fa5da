/*
 * Holds the default controls in one constant table and the rebinding logic that works on a copy of
 * them. The constructor copies the table's bindings into the instance, while the static lookups
 * keep reading the table, so rebinding never alters the defaults. Both Bind overloads look for the
 * current holder of the new key or button, hand it the old one, and only then write the target
 * slot.
 */
#include "platform/input/InputBindings.h"

namespace platform {
namespace {

// One row per InputAction, in enum order, because Index() picks rows by the enum's value. The id
// and button can differ: Hop holds the button "BHop".
struct ActionInfo {
  std::string_view id, button, caption;
  ActionBinding binding;
};

using K = Key;
using P = GamepadButton;

// The defaults are the controls as they always were: WASD and the arrows steer and pedal,
// the pad's d-pad does the same next to its left stick.
constexpr std::array<ActionInfo, InputBindings::kActions> kInfo = {{
    {"SteerLeft", "SteerLeft", "Steer left", {{K::A, K::LeftArrow}, P::DPadLeft}},
    {"SteerRight", "SteerRight", "Steer right", {{K::D, K::RightArrow}, P::DPadRight}},
    {"Pedal", "Pedal", "Pedal", {{K::W, K::UpArrow}, P::DPadUp}},
    {"Brake", "Brake", "Brake, reverse", {{K::S, K::DownArrow}, P::DPadDown}},
    {"Sprint", "Sprint", "Sprint", {{K::LeftShift, K::None}, P::RightTrigger}},
    {"Hop", "BHop", "Jump", {{K::Space, K::None}, P::A}},
    {"Wheelie", "Wheelie", "Wheelie", {{K::LeftControl, K::None}, P::X}},
    {"GetOff", "Return", "Get off / back on", {{K::E, K::None}, P::B}},
    {"Respawn", "Respawn", "Respawn", {{K::R, K::None}, P::Y}},
    {"BackToCheckpoint", "BackToCheckpoint", "Back to checkpoint", {{K::Backspace, K::None}, P::Back}},
    {"Pause", "Pause", "Pause", {{K::Escape, K::None}, P::Start}},
    {"ControlsCard", "ControlsCard", "Controls card", {{K::H, K::None}, P::Count}},
    {"LookLeft", "LookLeft", "Look left", {{K::None, K::None}, P::Count}},
    {"LookRight", "LookRight", "Look right", {{K::None, K::None}, P::Count}},
}};

}  // namespace

InputBindings::InputBindings() {
  for (std::size_t i = 0; i < kInfo.size(); ++i) bindings_[i] = kInfo[i].binding;
}

ActionBinding InputBindings::Default(InputAction action) { return kInfo[Index(action)].binding; }
std::string_view InputBindings::Id(InputAction action) { return kInfo[Index(action)].id; }
std::string_view InputBindings::ButtonName(InputAction action) { return kInfo[Index(action)].button; }
std::string_view InputBindings::Caption(InputAction action) { return kInfo[Index(action)].caption; }

// With the defaults, binding Space to Pedal's Key1 gives W to Hop's Key1 and returns {Hop, Key1}.
// An empty result means that no other slot changed: the slot was not a key slot, already held the
// key, or nobody else had it.
std::optional<InputBindings::Moved> InputBindings::Bind(InputAction action, BindingSlot slot, Key key) {
  const auto s = static_cast<std::size_t>(slot);
  if (s > 1) return std::nullopt;  // the pad slot takes a pad button
  Key& target = bindings_[Index(action)].keys[s];
  const Key before = target;
  if (key == before) return std::nullopt;
  std::optional<Moved> moved;
  // Many slots can be None at once, so unbinding skips the search; otherwise the old key would
  // land in some unrelated empty slot.
  if (key != Key::None) {
    // The action's own other key slot is searched too: binding UpArrow to Pedal's Key1 just swaps
    // its two keys.
    for (std::size_t a = 0; a < kInfo.size() && !moved; ++a) {
      for (std::size_t k = 0; k < 2; ++k) {
        if (bindings_[a].keys[k] != key) continue;
        bindings_[a].keys[k] = before;
        moved = Moved{static_cast<InputAction>(a), static_cast<BindingSlot>(k)};
        break;
      }
    }
  }
  // Written after the search, while the target still held its old key and so could not be mistaken
  // for the other holder.
  target = key;
  return moved;
}

std::optional<InputBindings::Moved> InputBindings::Bind(InputAction action, GamepadButton button) {
  GamepadButton& target = bindings_[Index(action)].pad;
  const GamepadButton before = target;
  if (button == before) return std::nullopt;
  std::optional<Moved> moved;
  // Count marks an unbound pad slot and may be shared, as ControlsCard and LookLeft do by default,
  // so it is never swapped.
  if (button != GamepadButton::Count) {
    for (std::size_t a = 0; a < kInfo.size(); ++a) {
      if (bindings_[a].pad != button) continue;
      bindings_[a].pad = before;
      moved = Moved{static_cast<InputAction>(a), BindingSlot::Pad};
      break;
    }
  }
  target = button;
  return moved;
}

bool InputBindings::Needed(InputAction action) { return action == InputAction::Pause; }

std::optional<InputBindings::Missing> InputBindings::Stranded() const {
  for (std::size_t a = 0; a < kActions; ++a) {
    const auto action = static_cast<InputAction>(a);
    if (!Needed(action)) continue;
    // The key is checked before the pad button, so an action lacking both is reported as lacking a
    // key.
    if (FirstKey(action) == Key::None) return Missing{action, true};
    if (bindings_[a].pad == GamepadButton::Count) return Missing{action, false};
  }
  return std::nullopt;
}

Key InputBindings::FirstKey(InputAction action) const {
  for (Key k : bindings_[Index(action)].keys) {
    if (k != Key::None) return k;
  }
  return Key::None;
}

}  // namespace platform
