#pragma once
#include "platform/core/Behaviour.h"
#include "platform/math/Types.h"

namespace platform {

// A rounded rectangle behind a group of widgets.
class Panel : public Behaviour {
 public:
  Color color = Color::Hex(0x14213D, 0.85f);
  float cornerRadius = 16.0f;  // reference pixels
  bool shadow = true;
  bool raycastTarget = true;  // blocks the pointer from widgets beneath
};

}  // namespace platform
