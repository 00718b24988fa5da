#pragma once
#include "platform/core/Behaviour.h"
#include "platform/math/Types.h"
#include "platform/ui/Palette.h"

namespace platform {

// A rounded rectangle behind a group of widgets.
class Panel : public Behaviour {
 public:
  Color color = palette::kNavy;
  float cornerRadius = 16.0f;  // reference pixels
  bool shadow = true;
  bool raycastTarget = true;  // blocks the pointer from widgets beneath
};

}  // namespace platform
