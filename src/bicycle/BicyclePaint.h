#pragma once
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class Material;
class MeshRenderer;
}  // namespace platform

namespace cranked {

// The painted parts of a bicycle: frame tubes, fork and stays, built in a neutral white so
// that whatever material they wear shows its own colour. A skin is applied by giving every
// part the skin's material; saddle, tyres, metal and accents keep theirs.
class BicyclePaint : public platform::Behaviour {
 public:
  std::vector<platform::Ref<platform::MeshRenderer>> parts;

  void Apply(const std::shared_ptr<platform::Material>& material);
};

}  // namespace cranked
