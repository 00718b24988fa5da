/*
 * Keeps a label's text matched to the current bindings and input device. Refresh remembers the
 * bindings version and device it wrote for, and Update compares them each frame so that the text
 * is rebuilt only on a change. Enabling also refreshes, whatever was remembered.
 */
#include "race/BindingLabel.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace cranked {

std::string BindingLabel::ControlName(const platform::InputBindings& bindings, platform::InputAction action,
                                      platform::InputDevice device) {
  switch (device) {
    case platform::InputDevice::Keyboard: {
      const platform::Key key = bindings.FirstKey(action);
      return key == platform::Key::None ? std::string() : platform::KeyLabel(key);
    }
    case platform::InputDevice::Gamepad:
      return std::string(platform::GamepadButtonLabel(bindings[action].pad));
    case platform::InputDevice::Touch:
    default:
      return {};
  }
}

std::string BindingLabel::Text(const platform::InputBindings& bindings, platform::InputDevice device) const {
  const std::string name = ControlName(bindings, action, device);
  const std::size_t at = format.find("{}");
  // A format without "{}" also falls back to `plain`.
  if (name.empty() || at == std::string::npos) return plain;
  // Only the first "{}" is replaced, and the + 2 skips its two characters: "Press {} now" with "R"
  // becomes "Press R now".
  return format.substr(0, at) + name + format.substr(at + 2);
}

void BindingLabel::Refresh() {
  const platform::InputSystem& input = platform::InputSystem::Of(gameObject().world());
  version_ = input.bindingsVersion();
  device_ = input.lastDevice();
  if (label) label->text = Text(input.bindings(), device_);
}

void BindingLabel::Update() {
  const platform::InputSystem& input = platform::InputSystem::Of(gameObject().world());
  if (input.bindingsVersion() != version_ || input.lastDevice() != device_) Refresh();
}

}  // namespace cranked
