#pragma once
#include "platform/ui/PointerTarget.h"

namespace platform {

// The part of the screen where dragging turns the view: a drag over it adds to the virtual
// axes "Mouse X" and "Mouse Y" of that frame, `sensitivity` units per reference pixel
// (right and up positive). Buttons above it (later siblings) still take their own presses.
class TouchLookArea : public PointerTarget {
 public:
  float sensitivity = 0.1f;

 protected:
  void OnPointerDrag(const PointerData& data) override;
};

}  // namespace platform
