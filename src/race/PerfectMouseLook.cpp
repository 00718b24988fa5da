/*
 * Builds the camera's rotation anew each frame from a base direction (targetDirection) and the
 * drag summed up since that base was taken. While a drag runs the view is base plus sum; at rest
 * with autoRotate on, the base follows the transform, so whatever else turns the camera is picked
 * up.
 */
#include "race/PerfectMouseLook.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/input/TouchInput.h"
#include "platform/math/Math.h"

namespace cranked {

void PerfectMouseLook::Start() {
  const platform::Vector3 e = platform::eul(transform().localRotation());
  targetDirection = {e.x, e.y};
}

void PerfectMouseLook::LateUpdate() {
  const platform::Quaternion base = platform::rot(targetDirection.x, targetDirection.y, 0.0f);
  platform::Vector2 d{platform::TouchInput::GetAxisRaw("Mouse X"),
                      platform::TouchInput::GetAxisRaw("Mouse Y")};
  d *= sensitivity * smoothing;
  // With the default smoothing of 3 the factor 10 / 3 is limited to 1 and the drag applies at
  // once; only values above 10 ease, 20 closing half the gap per frame.
  _smoothMouse.x += (d.x - _smoothMouse.x) * platform::Clamp01(10.0f / smoothing.x);
  _smoothMouse.y += (d.y - _smoothMouse.y) * platform::Clamp01(10.0f / smoothing.y);
  _mouseAbsolute += _smoothMouse;
  if (glm::dot(_smoothMouse, _smoothMouse) < 1e-10f && autoRotate) {
    const platform::Vector3 e = platform::eul(transform().localRotation());
    // Rebasing on the current rotation and clearing the sum lets the next drag start from the
    // present view without a jump.
    targetDirection = {e.x, e.y};
    _mouseAbsolute = {0.0f, 0.0f};
    movement = false;
    return;
  }
  movement = true;
  // The range is centred on the base: 180 allows 90 degrees either way.
  if (clampInDegrees.x < 360.0f)
    _mouseAbsolute.x = std::clamp(_mouseAbsolute.x, -clampInDegrees.x * 0.5f, clampInDegrees.x * 0.5f);
  if (clampInDegrees.y < 360.0f)
    _mouseAbsolute.y = std::clamp(_mouseAbsolute.y, -clampInDegrees.y * 0.5f, clampInDegrees.y * 0.5f);
  platform::Quaternion local =
      platform::AngleAxis(-_mouseAbsolute.y, base * platform::Vector3(1, 0, 0)) * base;
  transform().SetLocalRotation(local);
  // Needs the tilt already set on the transform: world up is read in the tilted frame, so the
  // heading turns about the vertical and does not roll the view.
  const platform::Vector3 up = transform().InverseTransformDirection(platform::Vector3(0, 1, 0));
  transform().SetLocalRotation(local * platform::AngleAxis(_mouseAbsolute.x, up));
}

}  // namespace cranked
