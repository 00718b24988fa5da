#pragma once
#include <vector>

#include "platform/core/WorldSystem.h"

namespace platform {

class Animator;
class RigBuilder;
class World;

// The World's animation phase (after Update and routines, before LateUpdate):
// rig builders put their constrained transforms back to the recorded pose, then
// every enabled animator writes its pose for the scaled frame time, then every
// rig builder evaluates its constraints, each list in the order its components
// were enabled.
class AnimationSystem final : public WorldSystem {
 public:
  static AnimationSystem& Of(World& world);

  void Register(Animator& animator);
  void Unregister(Animator& animator);
  void Register(RigBuilder& builder);
  void Unregister(RigBuilder& builder);

  void Animate() override;

 private:
  std::vector<Animator*> animators_;
  std::vector<RigBuilder*> builders_;
};

}  // namespace platform
