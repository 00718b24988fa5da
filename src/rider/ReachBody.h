#pragma once
#include "platform/math/Types.h"

namespace cranked {

// The lengths of a seated rider that decide how far the back leans over to reach the grips
// (m). The back is the chest chain: it turns at the spine's root and ends at the neck.
struct ReachBody {
  platform::Vector3 spineRoot{0, 0, 0};  // the spine's root from the hips
  float toShoulder = 0.0f;               // spine root to the shoulders, along the back
  float toNeck = 0.0f;                   // spine root to the neck, along the back
  float shoulderX = 0.0f;                // half the distance between the shoulder joints
  float arm = 0.0f;                      // shoulder joint to wrist, arm straight

  // Where the chest target (the neck) goes for this body seated at `hips` with a grip at
  // `grip` (both in the bicycle's space: x right, y up, z forward): the back leans from
  // upright just so far that the shoulders sit kReach of the arm from the grip, so the
  // elbows bend a little. Too far over and the arms fold up short with the elbows thrown out
  // sideways; too upright and they lock straight. Of the two leans that fit, the more
  // upright; a grip out of reach gets the most lean allowed.
  platform::Vector3 ChestTarget(platform::Vector3 hips, platform::Vector3 grip) const;

  // Shoulder to grip as a share of the arm's length: about 40 degrees of elbow bend at rest,
  // less once the pedalling bob lifts the chest.
  static constexpr float kReach = 0.93f;
  // The lean's range from upright, degrees.
  static constexpr float kMinLean = 10.0f, kMaxLean = 78.0f;
};

}  // namespace cranked
