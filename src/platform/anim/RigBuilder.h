#pragma once
#include <cstddef>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Types.h"

namespace platform {

class Rig;
class RigConstraint;
class Transform;

// Evaluates rigs on the animated pose, after the animators, every frame. It
// sits on the animator's object. Build() gathers each layer's constraints (in
// hierarchy order), binds their offsets and records the pose of every transform
// they write; each frame those transforms are put back to that pose before the
// animators run, so a constraint always starts from the animated (or recorded)
// pose and never from its own last result. When a constraint's targets or
// sources are replaced the builder rebinds it before evaluating.
class RigBuilder final : public Component {
 public:
  struct RigLayer {
    Ref<Rig> rig;
    bool active = true;
  };
  std::vector<RigLayer> layers;

  // Returns false (and evaluates nothing) when no layer has a rig.
  bool Build();
  bool built() const { return built_; }

  // The AnimationSystem calls these, in this order, every frame.
  void RestorePose();
  void Evaluate();
  // Instead of Evaluate (rigs on demand): decides what Evaluate would evaluate now (the
  // constraints that are on, and their weights) and leaves it pending until Settle; a frame
  // in which a constraint must rebind is evaluated at once. RestorePose drops what is pending.
  void Defer();
  // Evaluates what Defer left pending, with the weights it found; nothing otherwise.
  void Settle();
  bool pending() const { return pending_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Entry {
    Ref<RigConstraint> constraint;
    std::size_t layer = 0;
    std::size_t signature = 0;
    float deferredWeight = 0.0f;  // what Defer found (0: left out)
  };
  struct Driven {
    Ref<Transform> transform;
    Vector3 position{0, 0, 0};
    Quaternion rotation = kIdentityRotation;
  };
  std::vector<Entry> entries_;
  std::vector<Driven> driven_;
  bool built_ = false;
  bool pending_ = false;
  // The weight Evaluate applies to an entry this frame (0: it is left out), rebinding it
  // first when its sources changed.
  float WeightNow(Entry& e);
};

}  // namespace platform
