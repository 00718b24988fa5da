// The bicycle riding the proving ground on real Bullet with the shipped templates, driven
// through the platform's keyboard input.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "bicycle/MobileButtonHandler.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/physics/SphereCollider.h"
#include "support/BikeFixture.h"

namespace cranked {
namespace {

using platform::Key;
using test::BikeFixture;
using test::ShippedBicycles;

int BikeCount() { return static_cast<int>(ShippedBicycles().size()); }

TEST(BicycleRide, FullThrottleSettlesNearTopSpeedAndDrivesNoFasterOnItsOwn) {
  for (int i = 0; i < BikeCount(); ++i) {
    SCOPED_TRACE(ShippedBicycles()[static_cast<std::size_t>(i)].name);
    BikeFixture f({.bike = i});
    f.Key(Key::W, true);
    f.Key(Key::LeftShift, true);
    f.Seconds(9.0f);
    const float top = f.bike().currentTopSpeed;
    EXPECT_NEAR(top, f.def().topSpeed, 0.01f);
    EXPECT_NEAR(f.Speed(), top, 0.08f * top);
    // Pushed well past top speed with the throttle still open, the bicycle only slows.
    f.Place(f.Position(), f.Heading(), 1.3f * top);
    // Read after Place has set the new speed, so that jump is not counted as a gain. From here
    // worst keeps the largest rise between two steps and stays at 0 if the speed only falls.
    float last = f.Speed();
    bool slowed = true;
    float worst = 0.0f;
    f.Probe([&] {
      const float s = f.Speed();
      worst = std::max(worst, s - last);
      last = s;
    });
    f.Seconds(0.5f);
    slowed = worst <= 0.01f;  // suspension and contact noise, not drive
    EXPECT_TRUE(slowed) << "gained " << worst << " m/s in one step";
    EXPECT_LT(f.Speed(), 1.3f * top);
  }
}

TEST(BicycleRide, DroppingSprintEasesTowardTheRelaxedSpeed) {
  BikeFixture f({.bike = 1});
  f.Key(Key::W, true);
  f.Key(Key::LeftShift, true);
  f.Seconds(8.0f);
  const float top = f.def().topSpeed, relaxed = top * f.def().relaxedSpeed;
  f.Key(Key::LeftShift, false);
  // Three frames are 0.05 s, so about 5% of the gap is closed and the value is still above the 90%
  // mark.
  f.Frames(3);
  // Smoothly: one step moves currentTopSpeed by dt of the gap, not all the way.
  EXPECT_GT(f.bike().currentTopSpeed, relaxed + 0.9f * (top - relaxed));
  EXPECT_LT(f.bike().currentTopSpeed, top);
  // Closing dt of the gap each step leaves about e^-12 of it after 12 s, so currentTopSpeed has in
  // effect arrived. The bicycle's own speed has to follow it down and gets the wider tolerance.
  f.Seconds(12.0f);
  EXPECT_NEAR(f.bike().currentTopSpeed, relaxed, 0.05f * relaxed);
  EXPECT_NEAR(f.Speed(), relaxed, 0.1f * relaxed);
}

TEST(BicycleRide, SteeringTurnsTheHeadingTheWayItIsPushed) {
  struct Case {
    Key key;
    float sign;
  } cases[] = {{Key::D, 1.0f}, {Key::A, -1.0f}};
  for (int i = 0; i < BikeCount(); ++i) {
    for (const Case& c : cases) {
      SCOPED_TRACE(ShippedBicycles()[static_cast<std::size_t>(i)].name);
      BikeFixture f({.bike = i});
      f.Place(f.Position(), 0.0f, 6.0f);
      f.Key(Key::W, true);
      f.Key(c.key, true);
      f.Seconds(0.8f);
      // DeltaAngle gives the signed short way round, so a left turn read as a heading of 340
      // becomes -20. Times the case's sign, both turns are checked as positive numbers.
      const float turned = platform::DeltaAngle(0.0f, f.Heading());
      EXPECT_GT(turned * c.sign, 15.0f);
      EXPECT_GT(f.Position().x * c.sign, 0.2f);  // +x is to the right of +z
      EXPECT_LT(std::fabs(f.Roll()), 30.0f);
    }
  }
}

TEST(BicycleRide, BrakingStopsAndHoldingBackReversesOnlySlowly) {
  for (int i = 0; i < BikeCount(); ++i) {
    SCOPED_TRACE(ShippedBicycles()[static_cast<std::size_t>(i)].name);
    BikeFixture f({.bike = i});
    f.Place(f.Position(), 0.0f, 8.0f);
    f.Frames(1);
    f.Key(Key::S, true);
    EXPECT_TRUE(f.RunUntil([&] { return f.ForwardSpeed() < 0.2f; }, 5.0f));
    // Held on, the bicycle rolls backward, pushed only while slower than reversingSpeed.
    float slowest = 0.0f;
    // Backward speed is negative, so the minimum catches the fastest moment in reverse, not just
    // the speed at the end. With a reversingSpeed of 1, say, it has to stay above -1.5.
    f.Probe([&] { slowest = std::min(slowest, f.ForwardSpeed()); });
    f.Seconds(6.0f);
    EXPECT_TRUE(f.bike().isReversing);
    EXPECT_LT(f.ForwardSpeed(), -0.5f);
    EXPECT_GT(slowest, -(f.def().reversingSpeed + 0.5f));
  }
}

// Lowest point of either tyre above the ground.
float Clearance(BikeFixture& f) {
  // Takes the height of each wheel's centre less its collider radius, which is a height above the
  // ground only where the ground lies at y = 0.
  float low = 1e9f;
  for (auto* w : {f.bike().fPhysicsWheel.get(), f.bike().rPhysicsWheel.get()})
    low = std::min(low, w->transform().position().y - w->GetComponent<platform::SphereCollider>()->radius());
  return low;
}

TEST(BicycleRide, ABunnyHopClearsTheBar) {
  for (int i = 0; i < BikeCount(); ++i) {
    SCOPED_TRACE(ShippedBicycles()[static_cast<std::size_t>(i)].name);
    BikeFixture f({.bike = i, .spawn = BikeTestTrack::Spawn(BikeTestTrack::kHurdle, 12.0f)});
    f.Place(f.Position(), 0.0f, 7.0f);
    f.Key(Key::W, true);
    f.Key(Key::Space, true);
    // Released about 1.5 m before the front wheel reaches the bar.
    const float releaseZ = BikeTestTrack::kHurdleZ - 1.5f - f.def().front.anchor.z;
    // Position is the frame's origin and the front wheel sits anchor.z ahead of it, which is why
    // releaseZ subtracts that offset as well as the 1.5 m. At 7 m/s that distance leaves about 0.2
    // s for the hop to rise.
    ASSERT_TRUE(f.RunUntil([&] { return f.Position().z > releaseZ; }, 3.0f));
    f.Key(Key::Space, false);
    float overBar = 1e9f;  // lowest tyre clearance while a wheel is above the bar
    // Clearance looks at both tyres, so while one wheel is within 0.15 m of the bar the other has
    // to be high enough as well. If no wheel came that near, overBar would keep its huge start
    // value; the position check below shows that the bicycle got across.
    f.Probe([&] {
      for (auto* w : {f.bike().fPhysicsWheel.get(), f.bike().rPhysicsWheel.get()}) {
        if (std::fabs(w->transform().position().z - BikeTestTrack::kHurdleZ) < 0.15f)
          overBar = std::min(overBar, Clearance(f));
      }
    });
    f.Seconds(2.0f);
    EXPECT_GT(f.Position().z, BikeTestTrack::kHurdleZ + 3.0f);
    EXPECT_GT(overBar, 0.3f);
    EXPECT_FALSE(f.status().dislodged);
    EXPECT_LT(std::fabs(f.Roll()), 20.0f);
  }
}

TEST(BicycleRide, AWheelieLiftsTheFrontWheel) {
  BikeFixture f({.bike = 0, .buttons = {"Wheelie"}});
  f.Place(f.Position(), 0.0f, 4.0f);
  f.Key(Key::W, true);
  f.Seconds(0.5f);
  f.Button("Wheelie")->buttonPressed = 1;
  float lift = 0.0f;
  // The difference between the two wheel heights cancels any rise of the whole bicycle, so only a
  // raised front end counts.
  f.Probe([&] {
    lift = std::max(lift, f.bike().fPhysicsWheel->transform().position().y -
                              f.bike().rPhysicsWheel->transform().position().y);
  });
  f.Seconds(1.0f);
  EXPECT_GT(f.bike().wheeliePower, 0.0f);
  EXPECT_GT(lift, 0.05f);
  // Without the designer's toggle the same input lifts nothing.
  BikeFixture off(
      {.bike = 0, .buttons = {"Wheelie"}, .tune = [](BicycleDef& d) { d.wheelieToggle = false; }});
  off.Place(off.Position(), 0.0f, 4.0f);
  off.Key(Key::W, true);
  off.Button("Wheelie")->buttonPressed = 1;
  off.Seconds(1.0f);
  EXPECT_EQ(off.bike().wheeliePower, 0.0f);
  EXPECT_LT(std::fabs(off.bike().fPhysicsWheel->transform().position().y -
                      off.bike().rPhysicsWheel->transform().position().y),
            0.02f);
}

TEST(BicycleRide, InTheAirTheRearWheelIsDrivenButTheFrameIsNot) {
  struct Case {
    bool throttle;
  } cases[] = {{true}, {false}};
  float spin[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    // Half a second of free fall covers about 1.2 m, so from 30 m up the bicycle is still far from
    // the ground when it is measured.
    BikeFixture f({.bike = 1, .spawn = {0.0f, 30.0f, 0.0f}});
    f.Key(Key::W, cases[k].throttle);
    f.Seconds(0.5f);
    ASSERT_TRUE(f.bike().isAirborne);
    const platform::Vector3 v = f.body().velocity();
    EXPECT_NEAR(v.x, 0.0f, 0.05f);
    EXPECT_NEAR(v.z, 0.0f, 0.05f);
    // The dot product keeps only the spin about the bicycle's left-right axis, the one the wheel
    // rolls on. The run without throttle is the baseline the driven wheel has to beat.
    spin[k] = glm::dot(f.rearWheel().angularVelocity(), f.bike().transform().right());
  }
  EXPECT_GT(spin[0], spin[1] + 1.0f);
}

}  // namespace
}  // namespace cranked
