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
//
// With rigs on demand (a run that draws nothing) the constraints are left out of that phase
// and evaluated only when something reads the constrained pose: a reader calls PoseRigs()
// first, and a rig builder that is switched off evaluates its pending frame before it goes.
// Animators still run every frame (their clocks and fades integrate over time), and a frame's
// constraints evaluated later in the same frame give the very pose they would have given in
// it, since nothing between the animation phase and LateUpdate moves the rig's inputs.
class AnimationSystem final : public WorldSystem {
 public:
  static AnimationSystem& Of(World& world);

  void SetRigsOnDemand(bool onDemand) { rigsOnDemand_ = onDemand; }
  bool rigsOnDemand() const { return rigsOnDemand_; }
  // Evaluates the constraints of every rig builder whose evaluation the last animation phase
  // left pending; nothing when none is.
  void PoseRigs();

  void Register(Animator& animator);
  void Unregister(Animator& animator);
  void Register(RigBuilder& builder);
  void Unregister(RigBuilder& builder);

  void Animate() override;

 private:
  std::vector<Animator*> animators_;
  std::vector<RigBuilder*> builders_;
  bool rigsOnDemand_ = false;
};

}  // namespace platform
