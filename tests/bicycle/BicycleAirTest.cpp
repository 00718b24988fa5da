// Air time: stunts on stunt sections, hard landings, the crank at rest, and the ground ray
// over nothing.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "race/GameManager.h"
#include "support/BikeFixture.h"

namespace cranked {
namespace {

using platform::Key;
using test::BikeFixture;

struct JumpResult {
  int stuntSteps = 0;     // steps spent with a stunt running
  int celebRequests = 0;  // celebration cries asked for during the jump
  int flip = 0;           // the stunt chosen
  float maxPitch = 0.0f;  // |pitch| reached, degrees
};

// Rides from z0 at `speed` over the kicker at kickerZ on `lane` and until the bicycle is
// down again.
JumpResult Jump(BikeFixture& f, float lane, float z0, float kickerZ, float speed = 9.0f) {
  f.Place({lane, 0.0f, z0}, 0.0f, speed);
  JumpResult r;
  const int before = f.driver().celebRequests();
  f.Probe([&] {
    if (f.bike().stuntMode) ++r.stuntSteps;
    r.maxPitch = std::max(r.maxPitch, std::fabs(f.Pitch()));
  });
  f.RunUntil([&] { return f.Position().z > kickerZ + BikeTestTrack::kKickerLength + 1.0f; }, 4.0f);
  f.RunUntil([&] { return !f.bike().isAirborne && !f.bike().stuntMode; }, 4.0f);
  r.celebRequests = f.driver().celebRequests() - before;
  r.flip = f.bike().frontOrBackFlip();
  f.Probe(nullptr);
  return r;
}

TEST(BicycleAir, EachStuntJumpChoosesOneStuntAndOneCryAndPlainJumpsDoNotFlip) {
  // No rider: a rough landing must not end the ride before the second jump.
  BikeFixture f({.bike = 5, .rider = false});
  f.Key(Key::W, true);
  const JumpResult first = Jump(f, BikeTestTrack::kStunt, 10.0f, BikeTestTrack::kFirstKickerZ);
  EXPECT_TRUE(f.track().gameManager->_performStunt);
  EXPECT_GT(first.stuntSteps, 5);
  EXPECT_EQ(first.celebRequests, 1);
  EXPECT_TRUE(first.flip == 2 || first.flip == -2);
  EXPECT_FALSE(f.bike().stuntChosen());  // back under the threshold: the next jump chooses again
  const JumpResult second = Jump(f, BikeTestTrack::kStunt, 100.0f, BikeTestTrack::kSecondKickerZ);
  EXPECT_GT(second.stuntSteps, 5);
  EXPECT_EQ(second.celebRequests, 1);

  BikeFixture plain({.bike = 5, .rider = false});
  plain.Key(Key::W, true);
  const JumpResult outside = Jump(plain, BikeTestTrack::kRamp, 10.0f, BikeTestTrack::kFirstKickerZ);
  EXPECT_FALSE(plain.track().gameManager->_performStunt);
  EXPECT_EQ(outside.stuntSteps, 0);
  EXPECT_EQ(outside.celebRequests, 0);
  EXPECT_LT(outside.maxPitch, 45.0f);
  EXPECT_LT(std::fabs(plain.Roll()), 20.0f);
}

// Each bicycle lands a plain kicker at a steady 9 m/s, and the stunt section's kicker
// sprinting at the share of top speed a rider cruises at on open track, where freestyle
// bicycles flip (a bicycle that spins up too slowly to come round lands on its back).
TEST(BicycleAir, EveryBicycleLandsAPlainKickerAndAStuntJumpUprightWithItsRider) {
  struct Case {
    const char* jump;
    float lane, z0;
    bool sprint;
    float topSpeedShare;  // of the bicycle's top speed at z0; 0 for a steady 9 m/s
    bool keepsLine;       // lands on its lane with no steering (at top speed a rider corrects)
  } cases[] = {{"plain kicker", BikeTestTrack::kRamp, 15.0f, false, 0.0f, true},
               {"stunt section", BikeTestTrack::kStunt, 10.0f, true, 0.92f, false}};
  for (const Case& c : cases) {
    for (int i = 0; i < static_cast<int>(test::ShippedBicycles().size()); ++i) {
      SCOPED_TRACE(std::string(c.jump) + ", " + test::ShippedBicycles()[static_cast<std::size_t>(i)].name);
      BikeFixture f({.bike = i});
      f.Key(Key::W, true);
      f.Key(Key::LeftShift, c.sprint);
      const float speed = c.topSpeedShare > 0.0f ? c.topSpeedShare * f.def().topSpeed : 9.0f;
      const JumpResult r = Jump(f, c.lane, c.z0, BikeTestTrack::kFirstKickerZ, speed);
      f.Seconds(1.0f);
      EXPECT_FALSE(f.status().dislodged);
      if (r.stuntSteps == 0) {
        EXPECT_LT(r.maxPitch, 40.0f);  // a flip turns the frame right round
      }
      EXPECT_LT(std::fabs(f.Roll()), 15.0f);
      EXPECT_LT(std::fabs(f.Pitch()), 10.0f);
      EXPECT_GT(f.ForwardSpeed(), 5.0f);  // still riding on
      if (c.keepsLine) {
        EXPECT_NEAR(f.Position().x, c.lane, 1.5f) << "heading " << platform::DeltaAngle(0.0f, f.Heading());
      }
    }
  }
}

TEST(BicycleAir, AHardLandingCountsThirtyThenFifteenDownAndKeepsTheWheelsFromRising) {
  for (bool inelastic : {true, false}) {
    SCOPED_TRACE(inelastic);
    BikeFixture f({.bike = 1, .spawn = {0.0f, 2.5f, 0.0f}, .tune = [&](BicycleDef& d) {
                     d.inelasticCollision = inelastic;
                   }});
    std::vector<int> frames;
    bool wheelRose = false;
    f.Probe([&] {
      frames.push_back(f.bike().impactFramesLeft());
      if (f.bike().impactFramesLeft() >= 1 &&
          (f.frontWheel().velocity().y > 1e-4f || f.rearWheel().velocity().y > 1e-4f))
        wheelRose = true;
    });
    f.Seconds(2.0f);
    const auto hit = std::find(frames.begin(), frames.end(), 30);
    ASSERT_NE(hit, frames.end());
    std::vector<int> after(hit, std::min(hit + 18, frames.end()));
    std::vector<int> expected = {30, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0};
    // A second smaller impact during the countdown restarts it; the first landing must not.
    EXPECT_EQ(after, expected);
    // Without the rule the landing bounces a wheel up during the countdown.
    EXPECT_EQ(wheelRose, !inelastic);
  }
}

TEST(BicycleAir, TheCrankWindsBackSixDegreesAStepThenEasesToItsRest) {
  BikeFixture f({.bike = 2});
  f.Seconds(1.0f);
  ASSERT_FALSE(f.bike().isAirborne);
  ASSERT_EQ(f.bike().restingCrank, 10.0f);
  std::vector<float> crank;
  f.bike().crankSpeed = 359.0f;
  f.Probe([&] { crank.push_back(f.bike().crankSpeed); });
  f.Seconds(2.0f);
  ASSERT_GE(crank.size(), 80u);
  for (std::size_t i = 0; i < 59; ++i) EXPECT_FLOAT_EQ(crank[i], 359.0f - 6.0f * static_cast<float>(i + 1));
  EXPECT_FLOAT_EQ(crank[58], 5.0f);
  for (std::size_t i = 59; i < crank.size(); ++i) {
    EXPECT_GT(crank[i], crank[i - 1]);
    EXPECT_LT(crank[i], 10.0f);
  }
  EXPECT_GT(crank.back(), 9.5f);
}

TEST(BicycleAir, TheGroundRayOverNothingChangesNoAirState) {
  struct Case {
    bool airborne, stunt;
  } cases[] = {{false, false}, {true, true}, {true, false}};
  for (const Case& c : cases) {
    BikeFixture f(
        {.bike = 0, .spawn = BikeTestTrack::Spawn(BikeTestTrack::kVoid), .setUp = [&](BicycleController& b) {
           b.isAirborne = c.airborne;
           b.stuntMode = c.stunt;
         }});
    f.Seconds(0.5f);
    EXPECT_EQ(f.bike().isAirborne, c.airborne);
    EXPECT_EQ(f.bike().stuntMode, c.stunt);
    EXPECT_EQ(f.bike().restingCrank, 0.0f);  // no ground hit yet
    EXPECT_LT(f.Position().y, -0.5f);        // it is falling
  }
}

}  // namespace
}  // namespace cranked
