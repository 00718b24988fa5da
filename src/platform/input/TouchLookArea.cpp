/*
 * Scales each pointer drag by the sensitivity and adds it to its World's look delta.
 */
#include "platform/input/TouchLookArea.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"

namespace platform {

void TouchLookArea::OnPointerDrag(const PointerData& data) {
  InputSystem::Of(gameObject().world()).AddLookDelta(data.delta * sensitivity);
}

}  // namespace platform
