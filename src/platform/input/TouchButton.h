#pragma once
#include <string>

#include "platform/ui/PointerTarget.h"

namespace platform {

// An on-screen control button of the touch controls: while any finger (or its keyboard
// shortcut) holds it, the named button `buttonName` (the object's name when empty) reads as
// held through TouchInput::GetButton.
class TouchButton : public PointerTarget {
 public:
  std::string buttonName;

  const std::string& name() const;

 protected:
  void OnPointerDown(const PointerData& data) override;
  void OnPointerUp(const PointerData& data, bool inside) override;
  void OnPointerCancel() override;

 private:
  void Hold(bool on);
  bool holding_ = false;
  std::string heldName_;  // the name held, in case buttonName changes meanwhile
};

}  // namespace platform
