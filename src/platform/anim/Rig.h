#pragma once
#include "platform/core/Component.h"

namespace platform {

// A group of constraints: every RigConstraint on this object or below it. Its
// weight, kept within [0, 1], scales the weight of each of them.
class Rig final : public Component {
 public:
  float weight() const { return weight_; }
  void SetWeight(float w) { weight_ = w < 0.0f ? 0.0f : (w > 1.0f ? 1.0f : w); }

 private:
  float weight_ = 1.0f;
};

}  // namespace platform
