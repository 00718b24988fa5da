#pragma once
#include "platform/math/Types.h"

namespace platform {

// Where a view is seen from: world pose and vertical field of view in degrees.
struct CameraView {
  Vector3 position{0, 0, 0};
  Quaternion rotation = kIdentityRotation;
  float fieldOfView = 60.0f;

  // Position and field of view linearly, rotation along the shorter arc; t in [0, 1].
  static CameraView Mix(const CameraView& a, const CameraView& b, float t);
};

}  // namespace platform
