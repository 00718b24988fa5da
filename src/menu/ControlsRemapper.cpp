/*
 * Rebinds controls through three states. Capture moves to Waiting; Update then takes a usable
 * press and Finish moves on to Releasing, which lasts until that key or button is up. The UI's key
 * capture is switched on for Waiting and kept through Releasing, so leaving them for Idle has to
 * switch it off. A rebind or a clear works on a copy of the bindings, tested with Stranded, and
 * reaches the store and the input system through Apply.
 */
#include "menu/ControlsRemapper.h"

#include <optional>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/UiSystem.h"
#include "player/ControlBindings.h"

namespace cranked {

using platform::BindingSlot;
using platform::GamepadButton;
using platform::InputAction;
using platform::InputBindings;
using platform::Key;

std::string ControlsRemapper::SlotText(const InputBindings& bindings, InputAction action, BindingSlot slot) {
  // Pad is handled first because the slot's number is used below as an index into the keys, where
  // only the two key slots have a place.
  if (slot == BindingSlot::Pad) {
    const GamepadButton b = bindings[action].pad;
    return b == GamepadButton::Count ? "-" : std::string(platform::GamepadButtonLabel(b));
  }
  const Key k = bindings[action].keys[static_cast<std::size_t>(slot)];
  return k == Key::None ? "-" : platform::KeyLabel(k);
}

void ControlsRemapper::OnEnable() {
  if (note) note->text = "Press a binding, then the key or pad button for it.";
  Refresh();
}

void ControlsRemapper::OnDisable() {
  // Closing the screen in the middle of a wait must give the keys back, or the UI's shortcuts and
  // focus navigation would stay off.
  if (state_ != State::Idle) SetCaptured(false);
  state_ = State::Idle;
}

void ControlsRemapper::SetCaptured(bool on) {
  platform::UiSystem::Of(gameObject().world()).SetKeysCaptured(on);
}

void ControlsRemapper::Refresh() {
  const InputBindings& b = platform::InputSystem::Of(gameObject().world()).bindings();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i].label) continue;
    slots[i].label->text =
        state_ == State::Waiting && i == index_ ? "..." : SlotText(b, slots[i].action, slots[i].slot);
  }
}

void ControlsRemapper::Capture(std::size_t index) {
  if (index >= slots.size()) return;
  index_ = index;
  state_ = State::Waiting;
  startFrame_ = platform::Time::frameCount();  // the press that chose the slot is not the binding
  SetCaptured(true);
  const Slot& s = slots[index];
  if (note) {
    note->text = std::string(s.slot == BindingSlot::Pad ? "Press a pad button for " : "Press a key for ") +
                 std::string(InputBindings::Caption(s.action)) + "  (Esc cancels, Delete clears)";
  }
  Refresh();
}

std::string ControlsRemapper::Refusal(const InputBindings::Missing& missing) {
  const std::string caption(InputBindings::Caption(missing.action));
  return caption + " must keep " + (missing.key ? "a key" : "a pad button") + ": give it another one first";
}

bool ControlsRemapper::Clear(std::size_t index) {
  if (index >= slots.size()) return false;
  const Slot& s = slots[index];
  // A copy: a refused change is simply dropped and the bindings in use stay as they were.
  InputBindings b = platform::InputSystem::Of(gameObject().world()).bindings();
  if (s.slot == BindingSlot::Pad)
    b.Bind(s.action, GamepadButton::Count);
  else
    b.Bind(s.action, s.slot, Key::None);
  const std::string caption(InputBindings::Caption(s.action));
  const std::string slotName = s.slot == BindingSlot::Pad    ? "pad button"
                               : s.slot == BindingSlot::Key1 ? "key"
                                                             : "other key";
  // The wait ends before the test below, so a refused clear ends it too, and Refresh shows the
  // binding again instead of "...".
  if (state_ == State::Waiting) {
    state_ = State::Idle;
    SetCaptured(false);
  }
  if (const auto missing = b.Stranded()) {
    if (note) note->text = Refusal(*missing);
    Refresh();
    return false;
  }
  Apply(b, caption + ": " + slotName + " cleared");
  return true;
}

std::size_t ControlsRemapper::FocusedSlot() {
  const platform::PointerTarget* focus = platform::UiSystem::Of(gameObject().world()).navigator().focus();
  for (std::size_t i = 0; focus && i < slots.size(); ++i)
    if (slots[i].button.get() == focus) return i;
  // One past the last slot stands for none; with no focus the loop does not run at all.
  return slots.size();
}

void ControlsRemapper::Apply(const InputBindings& bindings, std::string what) {
  ControlBindings::Save(bindings);
  // Has to come before Refresh, which reads the captions back from the input system.
  platform::InputSystem::Of(gameObject().world()).SetBindings(bindings);
  if (note) note->text = std::move(what);
  Refresh();
}

void ControlsRemapper::ResetToDefaults() {
  if (state_ == State::Waiting) {
    state_ = State::Idle;
    SetCaptured(false);
  }
  Apply(InputBindings(), "Every control is back to its default.");
}

void ControlsRemapper::Finish(Key key, GamepadButton pad) {
  // Remembers what ended the wait. Callers run this before Refresh or Apply, since a state still
  // at Waiting would leave "..." on the button.
  releaseKey_ = key;
  releasePad_ = pad;
  state_ = State::Releasing;
}

void ControlsRemapper::Update() {
  platform::InputSystem& input = platform::InputSystem::Of(gameObject().world());
  if (state_ == State::Releasing) {
    // Key::None and GamepadButton::Count mean there is nothing to wait for on that side, so after
    // a pad press only the pad button is polled.
    const bool held = (releaseKey_ != Key::None && input.GetKey(releaseKey_)) ||
                      (releasePad_ != GamepadButton::Count && input.GetPadButton(releasePad_));
    if (held) return;
    state_ = State::Idle;
    SetCaptured(false);
    return;
  }
  if (state_ == State::Idle) {
    // Delete or Backspace on a focused binding clears it.
    if (!input.GetKeyDown(Key::Delete) && !input.GetKeyDown(Key::Backspace)) return;
    if (const std::size_t i = FocusedSlot(); i < slots.size()) {
      Clear(i);
      // Runs after a refused clear as well: the key is still down either way and must not reach
      // the UI.
      Finish(input.GetKeyDown(Key::Delete) ? Key::Delete : Key::Backspace, GamepadButton::Count);
      SetCaptured(true);  // until the key is let go
    }
    return;
  }
  // startFrame_ skips the frame in which Capture ran, whose press may still count as having just
  // gone down.
  if (state_ != State::Waiting || platform::Time::frameCount() == startFrame_) return;
  const Slot& s = slots[index_];
  const std::optional<Key> key = input.KeyWentDown();
  const std::optional<GamepadButton> pad = input.PadButtonWentDown();
  const bool padSlot = s.slot == BindingSlot::Pad;
  if (key == Key::Delete) {
    Clear(index_);
    // Clear has just set Idle and released the keys, so Releasing and the capture are set again
    // after it, not before.
    Finish(Key::Delete, GamepadButton::Count);
    SetCaptured(true);  // until Delete is let go
    return;
  }
  // On a key slot a pad button cancels even if a key went down in the same frame; on a pad slot
  // only Escape does.
  const bool cancel = key == Key::Escape || (!padSlot && pad);
  if (cancel) {
    Finish(key.value_or(Key::None), pad.value_or(GamepadButton::Count));
    if (note) note->text = "Nothing changed.";
    Refresh();
    return;
  }
  if (key && (*key == Key::F11 || *key == Key::F12)) {
    if (note) note->text = "F11 and F12 belong to the window; press another key  (Esc cancels)";
    // The state is still Waiting, so the next press is tried.
    return;
  }
  // Waits on until the right kind of input comes: a pad slot ignores ordinary keys.
  if (padSlot ? !pad : !key) return;

  InputBindings b = input.bindings();
  const std::string caption(InputBindings::Caption(s.action));
  const std::string bound =
      padSlot ? std::string(platform::GamepadButtonLabel(*pad)) : platform::KeyLabel(*key);
  // Read before Bind changes the copy, because the note for a swap needs the old caption.
  const std::string before = SlotText(b, s.action, s.slot);
  const auto moved = padSlot ? b.Bind(s.action, *pad) : b.Bind(s.action, s.slot, *key);
  if (const auto missing = b.Stranded()) {
    // Taking the key or button from a needed action would leave it without: the wait goes
    // on for another one.
    if (note) {
      note->text = bound + " stays with " + std::string(InputBindings::Caption(missing->action)) +
                   ", which must keep " + (missing->key ? "a key" : "a pad button") +
                   "; press another  (Esc cancels)";
    }
    return;
  }
  std::string what = caption + ": " + bound;
  // The swap gives the other slot what this one had. If this slot was unbound, `before` is "-" and
  // the note ends in "now has nothing there"; within one action the two slots are said to have
  // changed places.
  if (moved) {
    const std::string other(InputBindings::Caption(moved->action));
    what = moved->action == s.action ? caption + ": " + bound + " and " + before + " changed places"
                                     : bound + " moved from " + other + " to " + caption + "; " + other +
                                           " now has " + (before == "-" ? "nothing there" : before);
  }
  // Comes before Apply, whose Refresh would otherwise still draw this slot as waiting.
  Finish(padSlot ? Key::None : *key, padSlot ? *pad : GamepadButton::Count);
  Apply(b, what);
}

}  // namespace cranked
