#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/WorldSystem.h"
#include "platform/math/Types.h"

namespace platform {

class Collider2D;
class World;

// Overlap events of the 2D shapes of one World, found once per fixed step: when two
// enabled Collider2D (at least one a trigger) overlap now and did not in the last step,
// the behaviours on each one's object get OnTriggerEnter2D(other). Enter only.
class Physics2D final : public WorldSystem {
 public:
  static Physics2D& Of(World& world);

  void PhysicsStep(float dt) override;

  static bool Overlap(const Collider2D& a, const Collider2D& b);

  void Add(Collider2D& c);
  void Remove(Collider2D& c);

 private:
  struct Entry {
    Collider2D* collider;
    std::uint64_t id;
  };
  std::vector<Entry> colliders_;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> previous_, current_, entered_;
  std::uint64_t nextId_ = 1;
};

}  // namespace platform
