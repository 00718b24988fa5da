#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Types.h"

namespace platform {

class Transform;

// A source of a multi-source constraint: a transform and its weight (any value
// >= 0; the weights are normalised by their sum when the constraint is
// evaluated).
struct WeightedTransform {
  Ref<Transform> transform;
  float weight = 1.0f;
};

// One constraint of a Rig. Constraints sit on objects below their Rig's object
// and are evaluated by the RigBuilder after the animators, in hierarchy order,
// each blended from the animated pose toward its solution by weight × the rig's
// weight.
class RigConstraint : public Component {
 public:
  float weight() const { return weight_; }
  // Kept within [0, 1].
  void SetWeight(float w) { weight_ = w < 0.0f ? 0.0f : (w > 1.0f ? 1.0f : w); }

  // Captures what the solution keeps from the pose at build time (offsets).
  virtual void Bind() {}
  // Moves the constrained transforms; `w` in [0, 1] is the effective weight.
  virtual void Evaluate(float w) = 0;
  // The transforms this constraint writes.
  virtual void CollectDriven(std::vector<Transform*>& out) const = 0;
  // Changes whenever a transform the constraint reads is replaced; the builder
  // rebinds offsets when it sees a new value. Made of the objects' serials, not their
  // addresses: a replacement may be made where the object it replaces was.
  virtual std::size_t Signature() const = 0;

 protected:
  static std::size_t SerialOf(const Object* o) { return o ? static_cast<std::size_t>(o->serial()) : 0; }

 private:
  float weight_ = 1.0f;
};

}  // namespace platform
