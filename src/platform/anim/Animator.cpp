/*
 * Plays a controller's states on the bones below this object. SetController resets the parameter
 * values and enters the default state; Play, CrossFade and the parameter setters then only change
 * stored state, and the transforms move in Evaluate, which the animation system calls while the
 * component is enabled. Evaluate binds bones on first use, advances the clocks, finishes a fade or
 * looks for a transition, and writes the sampled pose. current_ is the state being played, and
 * next_ is -1 unless a fade is running.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/anim/AnimationSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace platform {

namespace {
using PT = AnimatorController::ParameterType;

// Depth-first search that includes the root itself; with duplicate names the first one met wins.
Transform* FindBone(Transform& root, std::string_view name) {
  if (root.gameObject().name() == name) return &root;
  for (Transform* c : root.children()) {
    if (Transform* t = FindBone(*c, name)) return t;
  }
  return nullptr;
}
}  // namespace

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  values_.clear();
  // Bone indices belong to the old controller's clips, so the next Evaluate has to bind again.
  bound_ = false;
  current_ = next_ = -1;
  progress_ = 0.0f;
  if (!controller_) return;
  for (const auto& p : controller_->parameters()) values_.push_back({p.defaultFloat, p.defaultBool});
  if (!controller_->states().empty()) {
    // The clamp keeps an out-of-range default index usable; without states current_ stays -1 and
    // Evaluate does nothing.
    Enter(std::clamp(controller_->defaultState(), 0, static_cast<int>(controller_->states().size()) - 1),
          0.0f);
  }
}

void Animator::OnEnable() { AnimationSystem::Of(gameObject().world()).Register(*this); }
void Animator::OnDisable() { AnimationSystem::Of(gameObject().world()).Unregister(*this); }

void Animator::Warn(std::string_view what, std::string_view name) const {
  // The text and name together form the key, so a bad name used every frame is logged once per
  // animator.
  std::string key = std::string(what) + ":" + std::string(name);
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(key);
  Log::Warning("Animator on '" + gameObject().name() + "': " + std::string(what) + " '" + std::string(name) +
               "' does not exist");
}

// A parameter of another type counts as missing: the setters then do nothing and the getters
// return 0 or false.
int Animator::ParameterIndex(std::string_view name, PT type) const {
  int i = controller_ ? controller_->FindParameter(name) : -1;
  if (i < 0 || controller_->parameters()[static_cast<std::size_t>(i)].type != type) {
    Warn(type == PT::Float ? "float parameter" : type == PT::Bool ? "bool parameter" : "trigger", name);
    return -1;
  }
  return i;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (int i = ParameterIndex(name, PT::Float); i >= 0) values_[static_cast<std::size_t>(i)].f = value;
}
float Animator::GetFloat(std::string_view name) const {
  int i = ParameterIndex(name, PT::Float);
  return i >= 0 ? values_[static_cast<std::size_t>(i)].f : 0.0f;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (int i = ParameterIndex(name, PT::Bool); i >= 0) values_[static_cast<std::size_t>(i)].b = value;
}
bool Animator::GetBool(std::string_view name) const {
  int i = ParameterIndex(name, PT::Bool);
  return i >= 0 && values_[static_cast<std::size_t>(i)].b;
}
// The trigger stays set across frames until a transition that names it is taken, ResetTrigger
// clears it, or the controller is replaced.
void Animator::SetTrigger(std::string_view name) {
  if (int i = ParameterIndex(name, PT::Trigger); i >= 0) values_[static_cast<std::size_t>(i)].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (int i = ParameterIndex(name, PT::Trigger); i >= 0) values_[static_cast<std::size_t>(i)].b = false;
}

void Animator::Enter(int state, float progress) {
  current_ = state;
  progress_ = progress;
  next_ = -1;
  fadeTime_ = fadeDuration_ = 0.0f;
}

void Animator::Play(std::string_view state, float normalizedTime) {
  int s = controller_ ? controller_->FindState(state) : -1;
  if (s < 0) {
    Warn("state", state);
    return;
  }
  Enter(s, Clamp01(normalizedTime));
}

void Animator::CrossFade(std::string_view state, float duration) {
  int s = controller_ ? controller_->FindState(state) : -1;
  if (s < 0) {
    Warn("state", state);
    return;
  }
  // With no current state there is nothing to blend from, so the target is entered directly.
  if (duration <= 0.0f || current_ < 0) {
    Enter(s, 0.0f);
    return;
  }
  // A call during a fade replaces the target and restarts the weight at 0; the blend still starts
  // from current_.
  next_ = s;
  nextProgress_ = 0.0f;
  fadeTime_ = 0.0f;
  fadeDuration_ = duration;
}

// During a fade this still names the outgoing state's clip, since current_ changes only when the
// fade ends.
std::string_view Animator::GetCurrentClipName() const {
  if (!controller_ || current_ < 0) return {};
  const auto& clip = controller_->states()[static_cast<std::size_t>(current_)].clip;
  return clip ? std::string_view(clip->name()) : std::string_view();
}

std::string_view Animator::currentStateName() const {
  if (!controller_ || current_ < 0) return {};
  return controller_->states()[static_cast<std::size_t>(current_)].name;
}

void Animator::Rebind() {
  bones_.clear();
  trackBone_.clear();
  bound_ = true;
  if (!controller_) return;
  for (const auto& state : controller_->states()) {
    std::vector<int> map;
    if (state.clip) {
      for (const auto& track : state.clip->tracks()) {
        int index = -1;
        // States that animate the same bone share one entry, so their poses can be blended index
        // by index.
        for (std::size_t b = 0; b < bones_.size(); ++b) {
          if (bones_[b].transform && bones_[b].transform->gameObject().name() == track.bone) {
            index = static_cast<int>(b);
          }
        }
        if (index < 0) {
          if (Transform* t = FindBone(transform(), track.bone)) {
            // The local pose at this moment becomes the rest pose that SampleState falls back to.
            bones_.push_back({t, t->localRotation(), t->localPosition()});
            index = static_cast<int>(bones_.size()) - 1;
          } else {
            Warn("bone", track.bone);
          }
        }
        // A missing bone is stored as -1 so that the map keeps the same indices as the clip's
        // tracks.
        map.push_back(index);
      }
    }
    // A state without a clip adds an empty map, keeping trackBone_ indexed by state.
    trackBone_.push_back(std::move(map));
  }
  rotA_.resize(bones_.size());
  rotB_.resize(bones_.size());
  posA_.resize(bones_.size());
  posB_.resize(bones_.size());
}

bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
  using CM = AnimatorController::ConditionMode;
  for (const auto& c : t.conditions) {
    int i = controller_->FindParameter(c.parameter);
    if (i < 0) return false;
    const Value& v = values_[static_cast<std::size_t>(i)];
    switch (c.mode) {
      case CM::Greater:
        if (!(v.f > c.threshold)) return false;
        break;
      case CM::Less:
        if (!(v.f < c.threshold)) return false;
        break;
      case CM::If:
        if (!v.b) return false;
        break;
      case CM::IfNot:
        if (v.b) return false;
        break;
    }
  }
  if (t.hasExitTime) {
    const auto& s = controller_->states()[static_cast<std::size_t>(t.from < 0 ? current_ : t.from)];
    bool loop = s.clip && s.clip->loop();
    // A looping state reaches its exit time once per cycle.
    float played = loop ? progress_ - std::floor(progress_) : progress_;
    // progress_ counts cycles, so a loop at 2.25 has played 0.25 and does not meet an exit time of
    // 0.75. The fraction never reaches 1, so an exit time of 1 is met once a full cycle has
    // passed.
    if (played < t.exitTime && !(loop && progress_ >= 1.0f && t.exitTime >= 1.0f)) return false;
  }
  // A transition with neither an exit time nor conditions is never taken.
  return t.hasExitTime || !t.conditions.empty();
}

void Animator::SampleState(int state, float progress, std::vector<Quaternion>& rot,
                           std::vector<Vector3>& pos) const {
  // Starting from the rest pose returns bones this clip leaves alone to it, instead of keeping
  // values from another state; it is also the fallback for empty channels.
  for (std::size_t b = 0; b < bones_.size(); ++b) {
    rot[b] = bones_[b].bindRotation;
    pos[b] = bones_[b].bindPosition;
  }
  const auto& s = controller_->states()[static_cast<std::size_t>(state)];
  if (!s.clip) return;
  const AnimationClip& clip = *s.clip;
  float played = progress * clip.length();
  // Progress grows even at negative speed, so reverse play is mirrored here: with length 2 and
  // progress 0.25, the clip is read at 2 - 0.5 = 1.5.
  float t = s.speed < 0.0f ? clip.length() - clip.WrapTime(played) : clip.WrapTime(played);
  // Mirroring a wrapped time of 0 gives the full length, which a looping clip treats as 0.
  if (s.speed < 0.0f && clip.loop() && t >= clip.length()) t = 0.0f;
  const auto& map = trackBone_[static_cast<std::size_t>(state)];
  for (std::size_t k = 0; k < clip.tracks().size(); ++k) {
    int b = map[k];
    if (b < 0) continue;
    const auto& track = clip.tracks()[k];
    auto bi = static_cast<std::size_t>(b);
    rot[bi] = clip.SampleRotation(track, t, rot[bi]);
    pos[bi] = clip.SamplePosition(track, t, pos[bi]);
  }
}

void Animator::Evaluate(float dt) {
  if (!controller_ || current_ < 0) return;
  if (!bound_) Rebind();
  const auto& states = controller_->states();
  auto advance = [&](int state, float& progress) {
    const auto& s = states[static_cast<std::size_t>(state)];
    // A state with no clip or zero length counts as finished at once, which avoids dividing by
    // zero and lets exit times up to 1 be met.
    float length = s.clip ? s.clip->length() : 0.0f;
    if (length > 0.0f)
      progress += dt * std::fabs(s.speed * speed) / length;
    else
      progress = 1.0f;
  };
  advance(current_, progress_);
  if (next_ >= 0) {
    advance(next_, nextProgress_);
    fadeTime_ += dt;
    if (fadeTime_ >= fadeDuration_) {
      int n = next_;
      float p = nextProgress_;
      // The incoming state keeps the progress it gained during the fade, so its motion does not
      // restart.
      Enter(n, p);
    }
  }
  if (next_ < 0) {
    // Transitions from any state are tried first, then the current state's,
    // each in the order they were added.
    for (int pass = 0; pass < 2 && next_ < 0; ++pass) {
      for (const auto& t : controller_->transitions()) {
        if ((t.from == AnimatorController::kAnyState) != (pass == 0)) continue;
        if (t.from != AnimatorController::kAnyState && t.from != current_) continue;
        // Without this, a condition that stays true would restart the current state every frame.
        if (t.from == AnimatorController::kAnyState && t.to == current_) continue;
        if (!ConditionsHold(t)) continue;
        // Only the transition taken uses up its triggers. ConditionsHold has already rejected
        // unknown parameters, so i is a valid index.
        for (const auto& c : t.conditions) {
          int i = controller_->FindParameter(c.parameter);
          if (controller_->parameters()[static_cast<std::size_t>(i)].type == PT::Trigger) {
            values_[static_cast<std::size_t>(i)].b = false;
          }
        }
        if (t.duration <= 0.0f) {
          Enter(t.to, 0.0f);
        } else {
          next_ = t.to;
          nextProgress_ = 0.0f;
          fadeTime_ = 0.0f;
          fadeDuration_ = t.duration;
        }
        // An immediate transition leaves next_ at -1, so ending the outer loop needs pass = 2;
        // otherwise the second pass could take another transition in the same frame.
        pass = 2;
        break;
      }
    }
  }
  SampleState(current_, progress_, rotA_, posA_);
  float w = 0.0f;
  if (next_ >= 0) {
    SampleState(next_, nextProgress_, rotB_, posB_);
    // A fade of 0.4 seconds that has run for 0.1 gives a weight of 0.25; one begun this frame has
    // weight 0 and still shows the old pose.
    w = fadeDuration_ > 0.0f ? Clamp01(fadeTime_ / fadeDuration_) : 1.0f;
  }
  for (std::size_t b = 0; b < bones_.size(); ++b) {
    Transform* t = bones_[b].transform.get();
    if (!t) continue;
    if (w > 0.0f) {
      t->SetLocalPositionAndRotation(posA_[b] + (posB_[b] - posA_[b]) * w, Slerp(rotA_[b], rotB_[b], w));
    } else {
      t->SetLocalPositionAndRotation(posA_[b], rotA_[b]);
    }
  }
}

}  // namespace platform
