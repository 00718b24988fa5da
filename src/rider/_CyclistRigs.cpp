/*
 * Retargets the constraints of a rider's rig and then rebuilds it: new sources and targets are
 * written into the constraint data first, and the rebuild comes last so that it sees the complete
 * set.
 */
#include "rider/_CyclistRigs.h"

#include "platform/anim/Animator.h"
#include "platform/anim/MultiAimConstraint.h"
#include "platform/anim/MultiParentConstraint.h"
#include "platform/anim/RigBuilder.h"
#include "platform/anim/TwoBoneIKConstraint.h"
#include "platform/core/Transform.h"

namespace cranked {

void _CyclistRigs::SetIkTransforms(platform::Transform* HipIk, platform::Transform* ChestIk,
                                   platform::Transform* RightfootIk, platform::Transform* LeftfootIk,
                                   platform::Transform* LeftfootIdleIk, platform::Transform* RighthandIk,
                                   platform::Transform* LefthandIk, platform::Transform* HeadIk) {
  if (auto* hip = multiParentConstraintsObject.get()) {
    hip->data.sourceObjects = {platform::WeightedTransform{HipIk, 1.0f}};
  }
  // Skips an empty constraint reference, so a character that lacks one of the six still gets the
  // others assigned.
  auto assign = [](const platform::Ref<platform::TwoBoneIKConstraint>& c, platform::Transform* t) {
    if (auto* ik = c.get()) ik->data.target = t;
  };
  assign(ChestIkConstraint, ChestIk);
  assign(RightfootIkCons, RightfootIk);
  assign(LeftfootIkCons, LeftfootIk);
  assign(LeftfootIdleCons, LeftfootIdleIk);
  assign(RighthandIkCons, RighthandIk);
  assign(LefthandIkCons, LefthandIk);
  if (auto* head = multiAimConstraintsObject.get()) {
    head->data.sourceObjects = {platform::WeightedTransform{HeadIk, 1.0f}};
  }
  // The animator is looked up separately before and after the build, and each step tolerates an
  // empty reference. It ends up enabled even if it was disabled when the call began.
  if (auto* anim = _CyclistAnimator.get()) anim->SetEnabled(false);
  if (auto* builder = rigBuilder.get()) builder->Build();
  if (auto* anim = _CyclistAnimator.get()) anim->SetEnabled(true);
}

}  // namespace cranked
