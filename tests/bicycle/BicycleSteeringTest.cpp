// Steering a player can hold: full lock carves a curve a rider could lean into at cruising
// speed and a tighter one when slow, and a tap of a key nudges rather than swerves.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/math/Math.h"
#include "support/BikeFixture.h"

namespace cranked {
namespace {

using platform::Key;
using test::BikeFixture;

// Holds D from `speed` on the flat lane and returns the radius of the curve ridden while the
// lock is held, from the path length over the heading turned (metres).
float FullLockRadius(int bike, float speed) {
  BikeFixture f({.bike = bike, .spawn = BikeTestTrack::Spawn(BikeTestTrack::kFlat, 5.0f)});
  f.Place(f.Position(), 0.0f, speed);
  f.Key(Key::D, true);
  f.Seconds(0.6f);  // the steering reaches full lock
  float turned = 0.0f, path = 0.0f, heading = f.Heading();
  platform::Vector3 at = f.Position();
  for (int i = 0; i < 60; ++i) {
    f.Frames(1);
    turned += platform::DeltaAngle(heading, f.Heading());
    heading = f.Heading();
    path += glm::length(f.Position() - at);
    at = f.Position();
  }
  return path / (std::fabs(turned) * platform::kDeg2Rad);
}

TEST(BicycleSteering, FullLockCarvesAtLeastTenMetresAtCruisingSpeedAndTighterWhenSlow) {
  for (int bike = 0; bike < static_cast<int>(test::ShippedBicycles().size()); ++bike) {
    SCOPED_TRACE(test::ShippedBicycles()[static_cast<std::size_t>(bike)].name);
    const float cruising = FullLockRadius(bike, 8.0f);
    EXPECT_GE(cruising, 10.0f);
    EXPECT_LE(cruising, 16.0f) << "still a curve";
    EXPECT_LT(FullLockRadius(bike, 4.0f), 0.5f * cruising);
  }
}

TEST(BicycleSteering, ATapOfAKeyNudgesTheHeadingAndItStraightensAgain) {
  for (int bike = 0; bike < static_cast<int>(test::ShippedBicycles().size()); ++bike) {
    SCOPED_TRACE(test::ShippedBicycles()[static_cast<std::size_t>(bike)].name);
    BikeFixture f({.bike = bike, .spawn = BikeTestTrack::Spawn(BikeTestTrack::kFlat, 5.0f)});
    f.Place(f.Position(), 0.0f, 8.0f);
    f.Frames(2);
    const float before = f.Heading();
    f.Key(Key::D, true);
    f.Seconds(0.1f);
    EXPECT_LT(f.bike().customSteerAxis, 0.5f) << "ramping in";
    f.Key(Key::D, false);
    f.Seconds(0.6f);
    EXPECT_EQ(f.bike().customSteerAxis, 0.0f) << "ramped out";
    const float turned = platform::DeltaAngle(before, f.Heading());
    EXPECT_GT(turned, 0.2f);
    EXPECT_LT(turned, 5.0f);
  }
}

}  // namespace
}  // namespace cranked
