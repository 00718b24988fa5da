#include "rider/ReachBody.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Math.h"

namespace cranked {

platform::Vector3 ReachBody::ChestTarget(platform::Vector3 hips, platform::Vector3 grip) const {
  const platform::Vector3 root = hips + spineRoot;
  const float sideways = std::fabs(grip.x - root.x) - shoulderX;
  const float reach = std::sqrt(std::fmax(kReach * kReach * arm * arm - sideways * sideways, 1e-4f));
  // In the side view (z forward, y up) the shoulders swing on a circle about the spine's
  // root; the lean puts them `reach` from the grip.
  const float gz = grip.z - root.z, gy = grip.y - root.y;
  const float toGrip = std::fmax(std::hypot(gz, gy), 1e-4f);
  const float towardGrip = std::atan2(gz, gy);
  const float c = (toGrip * toGrip + toShoulder * toShoulder - reach * reach) / (2.0f * toGrip * toShoulder);
  const float lean = std::clamp(towardGrip - std::acos(std::clamp(c, -1.0f, 1.0f)),
                                kMinLean * platform::kDeg2Rad, kMaxLean * platform::kDeg2Rad);
  // A shade short of the back's full length, so it keeps a slight curve.
  return root + 0.98f * toNeck * platform::Vector3(0.0f, std::cos(lean), std::sin(lean));
}

}  // namespace cranked
