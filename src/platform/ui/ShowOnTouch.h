#pragma once
#include "platform/core/Component.h"

namespace platform {

// On a widget: that widget and everything under it are neither drawn nor hit by the pointer
// until a finger has touched the screen (InputSystem::touched), unless `always` is set.
// Their keyboard shortcuts work all the while: only the picture and the pointer wait for
// the first touch. For on-screen game controls that a desktop player does not need to see.
class ShowOnTouch final : public Component {
 public:
  bool always = false;
};

}  // namespace platform
