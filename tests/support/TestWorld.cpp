#include "support/TestWorld.h"

#include <cmath>

namespace cranked::test {

TestWorld::TestWorld(std::uint64_t seed) : world_(platform::WorldOptions{seed, true}) {}

void TestWorld::Seconds(float seconds, float dt) {
  const int n = static_cast<int>(std::lround(seconds / dt));
  Frames(n, dt);
}

}  // namespace cranked::test
