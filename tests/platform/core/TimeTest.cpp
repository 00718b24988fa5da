/*
 * Checks how frame time, time scale and the fixed step combine, by running a fresh world for a set
 * number of frames and reading the step counter or the clocks afterwards.
 */
#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {
struct FixedCounter : Behaviour {
  int steps = 0;
  float dtSeen = 0;
  void FixedUpdate() override {
    ++steps;
    // Inside a fixed step deltaTime reads the step length, 0.02 s, even at half time scale.
    dtSeen = Time::deltaTime();
  }
};
}  // namespace

TEST(Time, FixedStepsFollowGameTime) {
  struct Case {
    float frameTime;
    int frames;
    float scale;
    int expectedSteps;
  };
  const Case cases[] = {
      {1.0f / 60.0f, 60, 1.0f, 50},                                                    // one second
      {0.02f, 10, 1.0f, 10},        {0.05f, 4, 1.0f, 10},        {1.0f, 1, 1.0f, 16},  // clamped to 1/3 s
      {1.0f / 60.0f, 60, 0.5f, 25}, {1.0f / 60.0f, 60, 0.0f, 0},
  };
  for (const Case& c : cases) {
    cranked::test::TestWorld tw;
    auto& counter = GameObject::Create("c").AddComponent<FixedCounter>();
    Time::SetTimeScale(c.scale);
    tw.Frames(c.frames, c.frameTime);
    // Expected steps are frames x frame time x scale / 0.02, such as 60 x 1/60 x 0.5 / 0.02 = 25;
    // the tolerance of one absorbs float rounding at a step boundary.
    EXPECT_NEAR(counter.steps, c.expectedSteps, 1) << c.frameTime << " x" << c.frames << " @" << c.scale;
    if (counter.steps > 0) {
      EXPECT_FLOAT_EQ(counter.dtSeen, 0.02f);
    }
  }
}

TEST(Time, ClocksAndFrameCount) {
  cranked::test::TestWorld tw;
  Time::SetTimeScale(0.5f);
  tw.Frames(3, 0.1f);
  EXPECT_EQ(Time::frameCount(), 2u);
  EXPECT_NEAR(Time::time(), 0.15f, 1e-5f);
  EXPECT_NEAR(Time::unscaledTime(), 0.3f, 1e-5f);
  EXPECT_NEAR(Time::deltaTime(), 0.05f, 1e-6f);
  EXPECT_NEAR(Time::unscaledDeltaTime(), 0.1f, 1e-6f);
}
