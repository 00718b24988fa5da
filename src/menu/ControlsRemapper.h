#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/input/InputBindings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace cranked {

// The controls screen's workings: one button per binding (two keys and a pad button for
// every riding action). Pressing one waits for the key, or for the pad slot the pad button,
// to bind there; Escape cancels (any pad button too, while a key is awaited), F11 and F12
// stay the window's. While it waits the UI's shortcuts and focus navigation leave the keys
// alone, until the key that ended the wait is let go. A binding another slot held is swapped
// with it and `note` says what moved. Delete while it waits, or Delete or Backspace on a
// focused binding, clears that binding. A change that would leave a needed action (Pause)
// without a key or a pad button is refused, and `note` says why. Every change is stored and
// applied at once.
class ControlsRemapper : public platform::Behaviour {
 public:
  struct Slot {
    platform::InputAction action;
    platform::BindingSlot slot;
    platform::Ref<platform::Label> label;  // the binding's button caption
    platform::Ref<platform::Button> button;
  };
  std::vector<Slot> slots;
  platform::Ref<platform::Label> note;  // what the last change did, or what to press

  // Starts waiting for the binding of slots[index].
  void Capture(std::size_t index);
  // Clears the binding of slots[index] (ending a wait for it), unless a needed action would
  // be left without; false when refused.
  bool Clear(std::size_t index);
  void ResetToDefaults();
  bool waiting() const { return state_ == State::Waiting; }

  // A binding as its button shows it: "Left Shift", "RT", "-" when unbound.
  static std::string SlotText(const platform::InputBindings& bindings, platform::InputAction action,
                              platform::BindingSlot slot);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  enum class State { Idle, Waiting, Releasing };
  void Refresh();
  void Apply(const platform::InputBindings& bindings, std::string what);
  void Finish(platform::Key key, platform::GamepadButton pad);
  // The note for bindings that leave a needed action without a key or pad button.
  static std::string Refusal(const platform::InputBindings::Missing& missing);
  // The slot whose button has the focus, or slots.size().
  std::size_t FocusedSlot();
  void SetCaptured(bool on);

  State state_ = State::Idle;
  std::size_t index_ = 0;
  std::uint64_t startFrame_ = 0;
  platform::Key releaseKey_ = platform::Key::None;
  platform::GamepadButton releasePad_ = platform::GamepadButton::Count;
};

}  // namespace cranked
