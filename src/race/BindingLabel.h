#pragma once
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Label.h"

namespace cranked {

// A HUD text that names the control of one riding action as the player has bound it, on the
// device last used: `format` with "{}" replaced by the key ("R") or the pad button ("Y");
// `plain` when the action has nothing on that device (and on a touch screen, where the
// on-screen button says it all). Writes itself again when the device or a binding changes.
class BindingLabel : public platform::Behaviour {
 public:
  platform::Ref<platform::Label> label;
  platform::InputAction action = platform::InputAction::Respawn;
  std::string format = "{}";
  std::string plain;

  // The action's control on `device` ("Left Shift", "RT"; the first key of two); empty when
  // it has none there or the device is the touch screen.
  static std::string ControlName(const platform::InputBindings& bindings, platform::InputAction action,
                                 platform::InputDevice device);
  // `format` filled for `device`, or `plain`.
  std::string Text(const platform::InputBindings& bindings, platform::InputDevice device) const;

 protected:
  void OnEnable() override { Refresh(); }
  void Update() override;

 private:
  void Refresh();
  int version_ = -1;
  platform::InputDevice device_ = platform::InputDevice::Keyboard;
};

}  // namespace cranked
