#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace platform {

// The shared description of a state machine: parameters, states (each playing
// one clip) and the transitions between them. One controller may drive many
// animators; each animator keeps its own parameter values and playback state.
class AnimatorController {
 public:
  enum class ParameterType { Float, Bool, Trigger };
  struct Parameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float defaultFloat = 0.0f;
    bool defaultBool = false;
  };

  enum class ConditionMode { Greater, Less, If, IfNot };
  // Greater/Less compare a float parameter with `threshold`; If/IfNot test a
  // bool, or (If only) a trigger, which is consumed when its transition fires.
  struct Condition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
  };

  static constexpr int kAnyState = -1;
  struct Transition {
    int from = kAnyState;  // state index, or kAnyState
    int to = 0;
    std::vector<Condition> conditions;  // all must hold
    float duration = 0.1f;              // cross-fade, seconds of scaled time
    // With an exit time the transition waits until the source state has played
    // this fraction of its clip (1 = the end). A transition needs conditions,
    // an exit time or both.
    bool hasExitTime = false;
    float exitTime = 1.0f;
  };

  struct State {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // may be empty: the bind pose
    float speed = 1.0f;                         // negative plays the clip backwards, from its end
  };

  int AddParameter(Parameter p);
  int AddState(State s);
  void AddTransition(Transition t);
  void SetDefaultState(int index) { defaultState_ = index; }

  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;

  const std::vector<Parameter>& parameters() const { return parameters_; }
  const std::vector<State>& states() const { return states_; }
  const std::vector<Transition>& transitions() const { return transitions_; }
  int defaultState() const { return defaultState_; }

 private:
  std::vector<Parameter> parameters_;
  std::vector<State> states_;
  std::vector<Transition> transitions_;
  int defaultState_ = 0;
};

}  // namespace platform
