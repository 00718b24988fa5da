#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/math/Types.h"
#include "platform/render/Material.h"

namespace cranked {

// A small effect made of mesh bits: each time the object is shown it throws `count` small
// boxes from its origin (upward cone of `spread`, `speed` m/s, `gravity` m/s^2), each living
// `lifetime` scaled seconds. With `loop` a bit that dies is thrown again (flames); without,
// the burst plays once and the bits are hidden (confetti, splash). Uses the World's Random.
// Flames use the options below: bits that shine by themselves and pass through their
// colours as they rise and shrink (a hot core cooling to red tips).
class MeshBurst : public platform::Behaviour {
 public:
  std::vector<platform::Color> colors{platform::Color::White()};
  int count = 24;
  float bitSize = 0.15f;  // metres
  float speed = 6.0f;
  float spread = 0.6f;  // sideways speed as a fraction of `speed`
  float gravity = 9.81f;
  float lifetime = 1.5f;
  bool loop = false;
  platform::Vector3 bitShape{1.0f, 1.0f, 1.0f};  // a bit's box, in bitSizes
  float glow = 0.0f;        // emission as a fraction of the bit's colour (1: lit or not, full colour)
  bool colorByAge = false;  // each bit runs through `colors` in order over its life

  // Bits in flight now, for the scenes' tests.
  int liveBits() const;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  struct Bit {
    platform::Ref<platform::Transform> t;
    platform::Vector3 velocity{0.0f};
    float age = 0.0f;
    float life = 0.0f;
    std::shared_ptr<platform::Material> material;
  };
  void Paint(Bit& bit, float ageFraction) const;
  void Throw(Bit& bit);
  std::vector<Bit> bits_;
};

}  // namespace cranked
