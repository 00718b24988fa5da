#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Types.h"
#include "race/GhostParts.h"

namespace platform {
class GameObject;
class Material;
}  // namespace platform

namespace cranked {

class GhostRide;

// A copy of a recorded ride's bicycle and rider made of meshes only (no collider, body,
// trigger, sound or shadow), posed from the ride's samples at a race time. The ghost draws
// it translucent, a replay opaque.
class GhostModel {
 public:
  // Builds the copy of `ride`'s bicycle and rider in the current scene. The templates are
  // instantiated under an inactive holder, so nothing of them wakes, then copied as meshes
  // and dropped. False (one warning) when the ride's bicycle does not exist.
  bool Build(const GhostRide& ride, const std::string& name, float opacity);
  platform::GameObject* copy() const { return copy_.get(); }

  // The pair of samples around race time `t` and the blend between them (a cut, a
  // respawn, is never blended across). `cursor` speeds up a time that moves forward.
  static bool Segment(const GhostRide& ride, float t, std::size_t& cursor, std::size_t& a, std::size_t& b,
                      float& blend);
  // The frame's pose at race time `t`.
  static bool PoseAt(const GhostRide& ride, float t, std::size_t& cursor, platform::Vector3& position,
                     platform::Quaternion& rotation);
  // Poses the copy at race time `t` (shown); hides it past `until` (the ride's end when
  // negative).
  void ShowAt(const GhostRide& ride, float t, float until = -1.0f);
  void Hide();
  // Opacity of every material of the copy (at most the one it was built with).
  void SetOpacity(float opacity);

 private:
  platform::Ref<platform::GameObject> copy_;
  GhostParts parts_;
  std::vector<std::shared_ptr<platform::Material>> materials_;
  std::size_t cursor_ = 0;
  float opacity_ = 1.0f;
};

}  // namespace cranked
