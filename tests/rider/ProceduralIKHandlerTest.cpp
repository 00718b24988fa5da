#include <gtest/gtest.h>

#include <vector>

#include "platform/anim/MultiAimConstraint.h"
#include "platform/anim/MultiParentConstraint.h"
#include "platform/anim/TwoBoneIKConstraint.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "rider/ProceduralIKHandler.h"
#include "support/TestWorld.h"

using namespace platform;
using cranked::ProceduralIKHandler;
using Reading = ProceduralIKHandler::BicycleReading;

namespace {

// A handler wired by hand to three constraints and five targets on a "bicycle" object, so
// the pose step runs on readings without a simulated bicycle.
struct Handler {
  cranked::test::TestWorld tw;
  GameObject& bike = GameObject::Create("bike");
  GameObject& rider = GameObject::Create("rider", &bike.transform());
  ProceduralIKHandler& ik = rider.AddComponent<ProceduralIKHandler>();
  TwoBoneIKConstraint& chest = GameObject::Create("chestIK").AddComponent<TwoBoneIKConstraint>();
  MultiParentConstraint& hip = GameObject::Create("hipIK").AddComponent<MultiParentConstraint>();
  MultiAimConstraint& head = GameObject::Create("headIK").AddComponent<MultiAimConstraint>();

  Handler() {
    ik.chestRange = chest;
    ik.hipRange = hip;
    ik.headRange = head;
    for (auto* target : {&ik.hipIKTarget, &ik.chestIKTarget, &ik.headIKTarget, &ik.leftFootIKTarget,
                         &ik.rightFootIKTarget}) {
      *target = GameObject::Create("target", &bike.transform());
    }
    ik.SetEnabled(false);  // only the test's own steps run
  }
  void Steps(const Reading& r, float dt, int n) {
    for (int i = 0; i < n; ++i) ik.Pose(r, dt);
  }
};

}  // namespace

TEST(ProceduralIK, ConstraintWeightsClampPickUpSpeedIntoTheirRanges) {
  struct Case {
    float pickUpSpeed;
    float chest, hip;
  };
  // chest range [0.3, 0.9], hip range [0.5, 1]
  const Case cases[] = {
      {0.1f, 0.3f, 0.5f}, {0.3f, 0.3f, 0.5f}, {0.6f, 0.6f, 0.6f}, {0.9f, 0.9f, 0.9f}, {1.0f, 0.9f, 1.0f}};
  for (const Case& c : cases) {
    Handler h;
    h.ik.chestIKRange = {0.3f, 0.9f};
    h.ik.hipIKRange = {0.5f, 1.0f};
    h.ik.headIKRange = {0.2f, 0.8f};
    Reading r;
    r.pickUpSpeed = c.pickUpSpeed;
    h.ik.Pose(r, 0.02f);
    EXPECT_FLOAT_EQ(h.chest.weight(), c.chest) << c.pickUpSpeed;
    EXPECT_FLOAT_EQ(h.hip.weight(), c.hip) << c.pickUpSpeed;
    EXPECT_FLOAT_EQ(h.head.weight(), 0.2f);  // no animation controller: speed 0
  }
}

TEST(ProceduralIK, NoiseAlternatesBetweenRestAndAValueWithinHalfTheRange) {
  Handler h;
  h.ik.noiseProperties = {true, 0.4f, 2.0f};  // holds of 0.5 to 1.1 s
  const float dt = 0.02f;
  Reading r;
  std::vector<float> targets;
  std::vector<float> holds;
  int last = h.ik.returnToOrg;
  float held = 0.0f;
  for (int i = 0; i < 1500; ++i) {  // 30 s
    h.tw.Frame(dt);                 // advances the game time the noise samples
    h.ik.Pose(r, dt);
    held += dt;
    if (h.ik.returnToOrg != last) {
      last = h.ik.returnToOrg;
      targets.push_back(h.ik.perlinNoise);
      if (targets.size() > 1) holds.push_back(held);
      held = 0.0f;
    }
  }
  ASSERT_GT(targets.size(), 20u);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (i % 2 == 0) {
      EXPECT_EQ(targets[i], 0.0f) << i;  // the first change, on the first frame, is to rest
    } else {
      EXPECT_LE(std::fabs(targets[i]), 0.2f) << i;
    }
  }
  bool someNonZero = false;
  for (std::size_t i = 1; i < targets.size(); i += 2) someNonZero |= targets[i] != 0.0f;
  EXPECT_TRUE(someNonZero);
  for (float hold : holds) {
    EXPECT_GE(hold, 0.5f - 1e-3f);
    EXPECT_LE(hold, 1.1f + dt + 1e-3f);
  }
  EXPECT_LE(std::fabs(h.ik.animatedNoise), 0.2f);

  // Switching noise off freezes the smoothed value.
  h.ik.noiseProperties.useNoise = false;
  const float frozen = h.ik.animatedNoise;
  h.Steps(r, dt, 50);
  EXPECT_EQ(h.ik.animatedNoise, frozen);
}

TEST(ProceduralIK, BodyDampingLimitsTheSinkToFiveMillimetres) {
  // Fork heights per frame: the first frame compares with a last height of 0.
  struct Case {
    std::vector<float> heights;
    float chest;
  };
  const Case cases[] = {
      {{0.9f}, -0.005f},                 // first frame: 0.9 m "rise", held at the limit
      {{0.9f, 0.9f, 0.9f, 0.9f}, 0.0f},  // settles back (rate 50/s at 0.02 s: full step)
      {{0.9f, 0.9f, 0.2f}, 0.005f},      // a 0.7 m drop
      {{0.9f, 0.9f, 0.898f}, 0.002f},    // a 2 mm drop passes unlimited
  };
  for (const Case& c : cases) {
    Handler h;
    h.ik.bodyDampingProperties.useBodyDamping = true;
    h.ik.bodyDampingProperties.chestDampTime = 50.0f;
    h.ik.bodyDampingProperties.hipDampTime = 50.0f;
    Reading r;
    for (float y : c.heights) {
      r.lowerForkHeight = y;
      r.rGearHeight = 2.0f * y;
      h.ik.Pose(r, 0.02f);
      EXPECT_LE(std::fabs(h.ik.yDampChest), 0.005f);
      EXPECT_LE(std::fabs(h.ik.yDampHip), 0.005f);
    }
    EXPECT_NEAR(h.ik.yDampChest, c.chest, 1e-5f) << c.heights.size();
  }
}

TEST(ProceduralIK, WheelieLeansBackOnlyAboveAHundredOfPower) {
  struct Case {
    bool input;
    float power;
    float factorAfterHalfSecond;
  };
  const Case cases[] = {
      {true, 100.0f, 0.0f}, {true, 100.5f, 1.0f}, {false, 150.0f, 0.0f}, {true, 60.0f, 0.0f}};
  for (const Case& c : cases) {
    Handler h;
    Reading r;
    r.wheelieInput = c.input;
    r.wheeliePower = c.power;
    h.Steps(r, 0.02f, 25);
    EXPECT_NEAR(h.ik.wheelieFactor, c.factorAfterHalfSecond, 1e-5f) << c.power;
  }
}

TEST(ProceduralIK, HopCounterweightRisesBrieflyAfterAReleaseThenSinks) {
  Handler h;
  const float dt = 0.001f;
  Reading r;
  r.bunnyHopInputState = -1;  // released this frame, on the ground
  h.ik.Pose(r, dt);
  r.bunnyHopInputState = 0;
  float peak = h.ik.bunnyHopCounterWeight;
  int peakFrame = 0;
  for (int i = 1; i < 400; ++i) {
    const float before = h.ik.bunnyHopCounterWeight;
    h.ik.Pose(r, dt);
    const float step = h.ik.bunnyHopCounterWeight - before;
    if (step > 0.0f) {
      if (h.ik.bunnyHopCounterWeight < 1.0f) {  // otherwise held at 1
        EXPECT_NEAR(step, 7.0f * dt, 1e-5f);
      }
      peak = h.ik.bunnyHopCounterWeight;
      peakFrame = i;
    } else {
      EXPECT_NEAR(step, -1.2f * dt, 1e-5f) << i;
    }
  }
  EXPECT_NEAR(peakFrame * dt, 1.0f / 7.0f, 2 * dt);
  EXPECT_NEAR(peak, 1.0f, 0.01f);

  // Released in the air: no counterweight.
  Handler air;
  r.isAirborne = true;
  r.bunnyHopInputState = -1;
  air.Steps(r, 0.02f, 10);
  EXPECT_EQ(air.ik.bunnyHopCounterWeight, 0.0f);
}

TEST(ProceduralIK, ChestHoldsItsWorldOrientationAfterAFifthOfASecondInTheAir) {
  Handler h;
  Reading r;
  r.pickUpSpeed = 0.5f;
  h.Steps(r, 0.02f, 50);
  // On the ground the chest follows the frame: yaw the frame and it turns with it.
  r.rotation = rot(0, 40, 0);
  h.Steps(r, 0.02f, 50);
  Transform& chest = h.ik.chestIKTarget->transform();
  EXPECT_LT(Angle(chest.rotation(), rot(0, 40, 0)), 0.5f);

  r.isAirborne = true;
  h.Steps(r, 0.02f, 11);  // 0.22 s: the air blend has passed 1
  EXPECT_GE(h.ik.stuntModeRotation, 1.0f);
  const Quaternion held = chest.rotation();
  r.rotation = rot(120, 200, 60);  // the frame flips about wildly
  h.Steps(r, 0.02f, 30);
  EXPECT_LT(Angle(chest.rotation(), held), 0.01f);
  EXPECT_LT(Angle(h.ik.hipIKTarget->transform().rotation(), rot(0, 40, 0)), 0.5f);
}
