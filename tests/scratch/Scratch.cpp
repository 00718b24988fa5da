#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include "support/BikeFixture.h"
#include "platform/math/Math.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "race/GameManager.h"
using namespace cranked;
TEST(Scratch, Stunt) {
  int n = std::getenv("BIKE") ? std::atoi(std::getenv("BIKE")) : 5;
  test::BikeFixture f({.bike = n, .rider=false});
  f.Key(platform::Key::W, true);
  f.Place({30, 0, 10}, 0, 9);
  for (int i = 0; i < 40; ++i) {
    f.Seconds(0.1f);
    auto p = f.Position();
    std::printf("t=%.1f pos(%.2f %.2f %.2f) v=%.2f pitch=%.1f roll=%.1f air=%d stunt=%d imp=%d perf=%d h=%.2f\n", i*0.1+0.1, p.x,p.y,p.z, f.Speed(), f.Pitch(), f.Roll(), f.bike().isAirborne, f.bike().stuntMode, f.bike().impactFramesLeft(), f.track().gameManager->_performStunt, f.bike().lastHit().distance);
  }
}
