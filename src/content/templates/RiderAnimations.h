#pragma once
// The rider's authored motion: the seated riding pose every rider model rests in, the clips
// its animator plays, and the state machines of the riding model and the walking character.
#include <memory>
#include <string>
#include <vector>

#include "content/loaders/RiderData.h"
#include "platform/anim/AnimatorController.h"

namespace platform {
class Transform;
}

namespace cranked {

// Local rotation of a bone (name without prefix) in the seated riding pose; identity for
// bones the pose leaves alone.
platform::Quaternion RidingPose(const std::string& bone);
// Applies the riding pose to a skeleton built by BuildSkeleton.
void ApplyRidingPose(const std::vector<platform::Transform*>& bones, const RiderLook& look);

// Height of a saddle above the ground, m, for motions that reach from the saddle to the
// ground (getting on and off) and for the ragdoll's starting height.
inline constexpr float kTypicalSaddleHeight = 0.85f;

// Hips height above the ground when standing, m.
float StandingHipsHeight(const RiderLook& look);

// The riding model's state machine. Parameters "Speed" (float, m/s) and "isAirborne";
// states "Idle" (default, a foot on the ground), "IdleToStart" (pushing off), "Pedal",
// "StopToIdle" (the push-off played backwards), "Reverse", "Air", and "OnBike",
// "OnBikeFlipped" and "OffBike", which are played directly. Clips carry the state's name,
// except "StopToIdle", which plays the clip "IdleToStart".
std::shared_ptr<const platform::AnimatorController> RiderAnimatorController(const RiderLook& look,
                                                                            platform::Vector3 seatedHips);

// The walking character's: "Speed" (m/s) chooses between "Stand" and "Walk".
std::shared_ptr<const platform::AnimatorController> WalkerAnimatorController(const std::string& prefix);

// The ragdoll's animated copy: a loop of flailing limbs around the riding pose.
std::shared_ptr<const platform::AnimatorController> RagdollAnimatorController();

}  // namespace cranked
