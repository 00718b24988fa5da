/*
 * Turns the names in the preference store into a set of riding bindings and back. Load visits the
 * actions in enum order and, within each, the first key, the second key and the pad button; it
 * lays stored names over the defaults, settles duplicates in favour of the slot visited first,
 * then repairs needed actions. If anything was repaired or redundant it hands the result to Save,
 * which stores only differences. ApplyStored passes Load's result to the input system, so it too
 * can write the store.
 */
#include "player/ControlBindings.h"

#include <optional>
#include <set>
#include <string>

#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PreferenceStore.h"
#include "player/PrefKeys.h"

namespace cranked {

using platform::BindingSlot;
using platform::GamepadButton;
using platform::InputAction;
using platform::InputBindings;
using platform::Key;
using platform::PreferenceStore;

namespace {

// The order must match ActionBinding::keys: entry i here names the slot that keys[i] holds, in
// both Load and Save.
constexpr BindingSlot kKeySlots[] = {BindingSlot::Key1, BindingSlot::Key2};

std::string StoreKey(InputAction action, BindingSlot slot) {
  return keys::binding(InputBindings::Id(action), ControlBindings::SlotName(slot));
}

std::optional<Key> ParseKey(const std::string& name) {
  // "None" is a valid stored value for an unbound slot, so it is caught before the lookup; an
  // empty result then means an unreadable name.
  if (name == "None") return Key::None;
  return platform::KeyFromName(name);
}

}  // namespace

// The text becomes part of the store key, so changing a name would leave bindings saved under the
// old one unread.
std::string_view ControlBindings::SlotName(BindingSlot slot) {
  switch (slot) {
    case BindingSlot::Key1:
      return "Key1";
    case BindingSlot::Key2:
      return "Key2";
    case BindingSlot::Pad:
    default:
      return "Pad";
  }
}

InputBindings ControlBindings::Load() {
  InputBindings out;
  std::set<Key> keysUsed;
  std::set<GamepadButton> padsUsed;
  // The store is written again (only what differs from the defaults) after a repair, or when
  // it holds a binding equal to its default: builds before this one stored every binding, and
  // dropping those lets a later change of a default reach the player.
  bool rewrite = false;
  // Only logs and marks the store for rewriting; the binding itself is set by the caller.
  const auto reset = [&](const std::string& key, const std::string& value, const std::string& why,
                         const std::string& now) {
    platform::Log::Warning("controls: the stored binding " + key + " = \"" + value + "\" " + why +
                           "; it is back to " + now);
    rewrite = true;
  };
  for (std::size_t a = 0; a < InputBindings::kActions; ++a) {
    const auto action = static_cast<InputAction>(a);
    const platform::ActionBinding def = InputBindings::Default(action);
    platform::ActionBinding b = def;
    for (std::size_t i = 0; i < 2; ++i) {
      const std::string key = StoreKey(action, kKeySlots[i]);
      if (PreferenceStore::HasKey(key)) {
        const std::string value = PreferenceStore::ReadString(key);
        const std::optional<Key> k = ParseKey(value);
        if (!k) {
          reset(key, value, "names no key", std::string(platform::KeyName(def.keys[i])));
        } else {
          b.keys[i] = *k;
          rewrite = rewrite || *k == def.keys[i];
        }
      }
      if (b.keys[i] != Key::None && keysUsed.contains(b.keys[i])) {
        // The slot's own default is used only if no earlier slot holds it. Say an earlier action
        // stored Space: a later slot that also stored Space but defaults to LeftShift gets
        // LeftShift, while one whose default is Space ends unbound, even with nothing stored.
        const Key fallback = keysUsed.contains(def.keys[i]) ? Key::None : def.keys[i];
        reset(key, std::string(platform::KeyName(b.keys[i])), "is bound to another control already",
              std::string(platform::KeyName(fallback)));
        b.keys[i] = fallback;
      }
      // A fallback is claimed too, so a later slot that stored the same key loses it. None is not
      // claimed, since several slots may be unbound.
      if (b.keys[i] != Key::None) keysUsed.insert(b.keys[i]);
    }
    const std::string key = StoreKey(action, BindingSlot::Pad);
    if (PreferenceStore::HasKey(key)) {
      const std::string value = PreferenceStore::ReadString(key);
      const std::optional<GamepadButton> p = platform::GamepadButtonFromName(value);
      if (!p) {
        reset(key, value, "names no pad button", std::string(platform::GamepadButtonName(def.pad)));
      } else {
        b.pad = *p;
        rewrite = rewrite || *p == def.pad;
      }
    }
    // Pad buttons follow the same rule with their own set; GamepadButton::Count stands for
    // unbound.
    if (b.pad != GamepadButton::Count && padsUsed.contains(b.pad)) {
      const GamepadButton fallback = padsUsed.contains(def.pad) ? GamepadButton::Count : def.pad;
      reset(key, std::string(platform::GamepadButtonName(b.pad)), "is bound to another control already",
            std::string(platform::GamepadButtonName(fallback)));
      b.pad = fallback;
    }
    if (b.pad != GamepadButton::Count) padsUsed.insert(b.pad);
    out.Set(action, b);
  }
  // A needed action (Pause) left with no key or no pad button gets its default back, taken
  // from whichever control held it.
  while (const auto missing = out.Stranded()) {
    const InputAction action = missing->action;
    const platform::ActionBinding def = InputBindings::Default(action);
    const std::string caption(InputBindings::Caption(action));
    if (missing->key) {
      platform::Log::Warning("controls: the stored bindings leave " + caption +
                             " without a key; it is back to " + std::string(platform::KeyName(def.keys[0])));
      out.Bind(action, BindingSlot::Key1, def.keys[0]);
    } else {
      platform::Log::Warning("controls: the stored bindings leave " + caption +
                             " without a pad button; it is back to " +
                             std::string(platform::GamepadButtonName(def.pad)));
      out.Bind(action, def.pad);
    }
    rewrite = true;
  }
  if (rewrite) Save(out);
  return out;
}

void ControlBindings::Save(const InputBindings& bindings) {
  // Only what differs from the defaults: a binding left at its default follows the game's
  // default, also when a later version changes it.
  const auto put = [](const std::string& key, bool isDefault, std::string_view value) {
    // An entry equal to the default would make the next Load rewrite the store, so it is deleted,
    // not merely skipped. A slot unbound against a bound default counts as different and is
    // stored, which keeps Load from bringing the default back.
    if (isDefault)
      PreferenceStore::DeleteKey(key);
    else
      PreferenceStore::WriteString(key, value);
  };
  for (std::size_t a = 0; a < InputBindings::kActions; ++a) {
    const auto action = static_cast<InputAction>(a);
    const platform::ActionBinding def = InputBindings::Default(action);
    const platform::ActionBinding& b = bindings[action];
    for (std::size_t i = 0; i < 2; ++i)
      put(StoreKey(action, kKeySlots[i]), b.keys[i] == def.keys[i], platform::KeyName(b.keys[i]));
    put(StoreKey(action, BindingSlot::Pad), b.pad == def.pad, platform::GamepadButtonName(b.pad));
  }
  PreferenceStore::Flush();
}

void ControlBindings::ApplyStored(platform::InputSystem& input) { input.SetBindings(Load()); }

}  // namespace cranked
