#pragma once
#include <cstdint>

#include "platform/ui/PointerTarget.h"

namespace cranked {

// One on-screen riding button ("Forward", "Left", "BHop"...). While a finger holds it,
// `buttonPressed` reads `direction` (the value the designer gave this button); otherwise 0.
// The bicycle finds these buttons by object name and reads `buttonPressed` every frame.
// With two fingers on one button, lifting one keeps it held until the last one lifts.
class MobileButtonHandler : public platform::PointerTarget {
 public:
  std::int32_t buttonPressed = 0;
  std::int32_t direction = 0;
  // Toggle instead of hold (a player's setting for sprint and wheelie): each press turns the
  // button on or off, and lifting leaves it as it is.
  bool toggle = false;

 protected:
  void OnPointerDown(const platform::PointerData& data) override;
  void OnPointerUp(const platform::PointerData& data, bool inside) override;
  void OnPointerCancel() override;
};

}  // namespace cranked
