#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class Animator;
class MultiAimConstraint;
class MultiParentConstraint;
class RigBuilder;
class Transform;
class TwoBoneIKConstraint;
}  // namespace platform

namespace cranked {

// Points a freshly spawned rider character's IK constraints at the target objects of the
// bicycle it was seated on, and rebuilds the character's rig so the new targets are used.
class _CyclistRigs final : public platform::Behaviour {
 public:
  platform::Ref<platform::MultiParentConstraint> multiParentConstraintsObject;  // hip
  platform::Ref<platform::TwoBoneIKConstraint> ChestIkConstraint;
  platform::Ref<platform::TwoBoneIKConstraint> RightfootIkCons;   // right foot on its pedal
  platform::Ref<platform::TwoBoneIKConstraint> LeftfootIkCons;    // left foot on its pedal
  platform::Ref<platform::TwoBoneIKConstraint> LeftfootIdleCons;  // left foot on the ground
  platform::Ref<platform::TwoBoneIKConstraint> RighthandIkCons;
  platform::Ref<platform::TwoBoneIKConstraint> LefthandIkCons;
  platform::Ref<platform::MultiAimConstraint> multiAimConstraintsObject;  // head aim
  platform::Ref<platform::Animator> _CyclistAnimator;
  platform::Ref<platform::RigBuilder> rigBuilder;  // may be empty

  // The hip and head constraints get exactly one source each (weight 1), replacing any
  // earlier ones; the six two-bone constraints get the given targets. The animator is
  // switched off around the rebuild and on again, with or without a rig builder.
  void SetIkTransforms(platform::Transform* HipIk, platform::Transform* ChestIk,
                       platform::Transform* RightfootIk, platform::Transform* LeftfootIk,
                       platform::Transform* LeftfootIdleIk, platform::Transform* RighthandIk,
                       platform::Transform* LefthandIk, platform::Transform* HeadIk);
};

}  // namespace cranked
