/*
 * Rides one bicycle through a fixed key script for 16 simulated seconds and prints its state every
 * tenth of a second. It holds no expectations, so its result is the printed table.
 */
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include "support/BikeFixture.h"
#include "platform/math/Math.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
using namespace cranked;
TEST(Scratch, Ride) {
  // atoi turns text that is not a number into 0, which selects the first bicycle; an index outside
  // the list throws in the fixture's constructor.
  int n = std::getenv("BIKE") ? std::atoi(std::getenv("BIKE")) : 4;
  test::BikeFixture f({.bike = n});
  f.Script(R"([{"t":0,"key":"W","down":true},{"t":0,"key":"LeftShift","down":true},{"t":6,"key":"Space","down":true},{"t":6.25,"key":"Space","down":false},{"t":8,"key":"D","down":true},{"t":9.5,"key":"D","down":false},{"t":10.5,"key":"W","down":false},{"t":10.5,"key":"S","down":true}])");
  for (int i = 0; i < 16*10; ++i) {
    f.Seconds(0.1f);
    auto p = f.Position(); auto fw = f.bike().fPhysicsWheel->transform().position(); auto rw = f.bike().rPhysicsWheel->transform().position();
    std::printf("t=%.1f pos(%.2f %.2f %.2f) v=%.2f fwd=%.2f yaw=%.1f roll=%.1f pitch=%.1f fy=%.3f ry=%.3f air=%d ct=%.2f dis=%d en=%d\n", i*0.1+0.1, p.x,p.y,p.z, f.Speed(), f.ForwardSpeed(), f.Heading(), f.Roll(), f.Pitch(), fw.y, rw.y, f.bike().isAirborne, f.bike().currentTopSpeed, f.status().dislodged, f.bike().enabled());
  }
}
