/*
 * Turns the object with the horizontal drag, leaving its rotation untouched when there is none; by
 * default 3 units of drag turn it 6 degrees.
 */
#include "props/RampRotation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/TouchInput.h"
#include "platform/math/Math.h"

namespace cranked {

void RampRotation::Update() {
  const float a = mouseRotationSpeed * platform::TouchInput::GetAxis("Mouse X");
  if (a == 0.0f) return;
  auto& t = transform();
  t.SetLocalRotation(t.localRotation() * platform::AngleAxis(a, platform::Vector3(0.0f, -1.0f, 0.0f)));
}

}  // namespace cranked
