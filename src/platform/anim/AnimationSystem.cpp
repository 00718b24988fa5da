/*
 * Finds or creates the World's animation system and runs its animators and rig builders. The lists
 * hold plain pointers without owning them, so a component has to unregister before it is
 * destroyed. Animate either evaluates the constraints at once or defers them, and PoseRigs settles
 * the deferred ones.
 */
#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/anim/RigBuilder.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace platform {

AnimationSystem& AnimationSystem::Of(World& world) {
  if (auto* s = world.GetSystem<AnimationSystem>()) return *s;
  return world.AddSystem<AnimationSystem>();
}

void AnimationSystem::Register(Animator& animator) {
  // A second entry would advance the animator's clocks twice in one frame.
  if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end()) {
    animators_.push_back(&animator);
  }
}
void AnimationSystem::Unregister(Animator& animator) {
  animators_.erase(std::remove(animators_.begin(), animators_.end(), &animator), animators_.end());
}
void AnimationSystem::Register(RigBuilder& builder) {
  if (std::find(builders_.begin(), builders_.end(), &builder) == builders_.end()) {
    builders_.push_back(&builder);
  }
}
void AnimationSystem::Unregister(RigBuilder& builder) {
  builders_.erase(std::remove(builders_.begin(), builders_.end(), &builder), builders_.end());
}

void AnimationSystem::Animate() {
  const float dt = Time::deltaTime();
  for (RigBuilder* b : builders_) b->RestorePose();
  for (Animator* a : animators_) a->Evaluate(dt);
  // Constraints come last because they build on the pose the animators have just written.
  for (RigBuilder* b : builders_) {
    if (rigsOnDemand_)
      b->Defer();
    else
      b->Evaluate();
  }
}

void AnimationSystem::PoseRigs() {
  for (RigBuilder* b : builders_) b->Settle();
}

}  // namespace platform
