#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {

class Transform;

// Plays an AnimatorController on the bones below its object. The
// AnimationSystem evaluates every enabled animator once per frame (after Update
// and routines, before the rigs): it advances the current state by the scaled
// frame time, fires the first transition whose conditions hold (consuming its
// triggers), cross-fades, and writes the local pose of every bone any clip of
// the controller names. A bone without a track in the playing clips gets the
// pose it had when the animator bound its bones.
class Animator final : public Component {
 public:
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const { return controller_.get(); }

  // Unknown names (or a name of another type) log one warning per name and are
  // ignored.
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  // Jumps to a state now, with no fade; `normalizedTime` in [0, 1] of its clip.
  // An unknown state logs a warning and changes nothing.
  void Play(std::string_view state, float normalizedTime = 0.0f);
  // Fades from the current pose into a state over `duration` seconds.
  void CrossFade(std::string_view state, float duration);

  // The clip of the current state (during a fade, the state being left); empty
  // when the state has no clip or there is no controller.
  std::string_view GetCurrentClipName() const;
  std::string_view currentStateName() const;
  bool IsInTransition() const { return next_ >= 0; }
  // Fraction of the current state's clip played so far (grows past 1 for
  // loops).
  float normalizedTime() const { return progress_; }

  float speed = 1.0f;  // playback speed factor of every state

  // Finds the bones the controller's clips name and records their current local
  // pose as the bind pose. Runs on first evaluation; call again after changing
  // the skeleton.
  void Rebind();
  // One frame of `dt` seconds; the AnimationSystem calls this.
  void Evaluate(float dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Value {
    float f = 0.0f;
    bool b = false;
  };
  struct Bone {
    Ref<Transform> transform;
    Quaternion bindRotation = kIdentityRotation;
    Vector3 bindPosition{0, 0, 0};
  };

  int ParameterIndex(std::string_view name, AnimatorController::ParameterType type) const;
  void Warn(std::string_view what, std::string_view name) const;
  bool ConditionsHold(const AnimatorController::Transition& t) const;
  void Enter(int state, float progress);
  void SampleState(int state, float progress, std::vector<Quaternion>& rot, std::vector<Vector3>& pos) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Value> values_;
  std::vector<Bone> bones_;
  std::vector<std::vector<int>> trackBone_;  // per state: track index -> bone index
  std::vector<Quaternion> rotA_, rotB_;
  std::vector<Vector3> posA_, posB_;
  bool bound_ = false;
  int current_ = -1;
  float progress_ = 0.0f;  // clip fractions played in the current state
  int next_ = -1;
  float nextProgress_ = 0.0f;
  float fadeTime_ = 0.0f;
  float fadeDuration_ = 0.0f;
  mutable std::vector<std::string> warned_;
};

}  // namespace platform
