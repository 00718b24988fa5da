#pragma once
#include <array>

#include "race/GhostRide.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace cranked {

class BicycleController;

// The transforms of a bicycle and its seated rider that a ride sample poses: the frame, the
// parts its physics step moves, the rider's hips and the bones its IK turns. Found once on
// the real bicycle (to record) or on a copy of it (to play back); a part that is missing is
// left out of both.
class GhostParts {
 public:
  platform::Transform* root = nullptr;
  std::array<platform::Transform*, GhostRide::kPlacedParts> placed{};
  std::array<platform::Transform*, GhostRide::kTurnedParts> turned{};
  platform::Transform* hips = nullptr;
  std::array<platform::Transform*, GhostRide::kRiderBones.size()> bones{};
  platform::GameObject* riderModel = nullptr;  // the riding model, hidden while off or thrown

  // The parts of a bicycle (its design's geometry) and of the rider seated on it (may be
  // null).
  static GhostParts Of(BicycleController& bike, platform::GameObject* rider);
  // The same parts in a copy of `root`'s tree whose objects carry the same names.
  GhostParts In(platform::Transform& copyRoot) const;

  // Writes the pose fields of a sample (time, inputs and state are the caller's).
  void Capture(GhostRide::Sample& sample) const;
  // Poses the parts between two samples, `t` from 0 (at `a`) to 1 (at `b`).
  void Apply(const GhostRide::Sample& a, const GhostRide::Sample& b, float t) const;
};

}  // namespace cranked
