// The rider's input step: smoothing rules, touch buttons over keys, the hop's release frame,
// recording by the application's frame count, and playback through the same step.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "bicycle/MobileButtonHandler.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/math/Math.h"
#include "support/BikeFixture.h"
#include "support/LogCapture.h"

namespace cranked {
namespace {

using platform::Key;
using test::BikeFixture;

// MobileInput and WayPointInput share a signature, so one table can drive both through a function
// pointer. They take no time step as an argument, which is why a frame has to run before they are
// called. In the flip row, sensitivity 5 doubled for touch takes the axis from 1 to 1 - 10/60,
// about 0.833, in one frame, with no jump to zero on the way.
TEST(BicycleInput, SmoothingMovesTowardTheHeldValueAndFallsBackToZero) {
  test::TestWorld tw;
  tw.Frame();  // unscaled frame time is now 1/60 s
  const float d = 1.0f / 60.0f;
  struct Case {
    const char* what;
    float (*rule)(float, float&, float, float, bool);
    float v, start, sensitivity, gravity;
    bool raw;
    float expected;
  } cases[] = {
      {"touch doubles the push", &BicycleController::MobileInput, 1, 0, 5, 5, false, 10 * d},
      {"playback pushes as recorded", &BicycleController::WayPointInput, 1, 0, 5, 5, false, 5 * d},
      {"a flip keeps going through zero", &BicycleController::MobileInput, -1, 1, 5, 5, false, 1 - 10 * d},
      {"clamped at one", &BicycleController::WayPointInput, 1, 0.99f, 5, 5, false, 1},
      {"released positive falls", &BicycleController::WayPointInput, 0, 0.5f, 1, 1, false, 0.5f - d},
      {"released negative falls", &BicycleController::WayPointInput, 0, -0.5f, 1, 1, false, -0.5f + d},
      {"falls no further than zero", &BicycleController::WayPointInput, 0, 0.001f, 1, 1, false, 0},
      {"raw takes the value", &BicycleController::MobileInput, -1, 0.3f, 1, 1, true, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float axis = c.start;
    const float out = c.rule(c.v, axis, c.sensitivity, c.gravity, c.raw);
    EXPECT_NEAR(axis, c.expected, 1e-5f);
    EXPECT_EQ(out, axis);
  }
}

TEST(BicycleInput, TouchButtonsDriveTheAxesAndCancelOut) {
  BikeFixture f({.buttons = {"Forward", "Backward", "Left", "Right", "Sprint", "BHop"}});
  auto* fwd = f.Button("Forward");
  auto* back = f.Button("Backward");
  auto* left = f.Button("Left");
  auto* right = f.Button("Right");
  // The test sets the negative directions itself and presses a button by copying its direction
  // into buttonPressed, so opposite buttons carry opposite signs and cancel when both are held.
  back->direction = -1;
  left->direction = -1;
  fwd->buttonPressed = fwd->direction;
  f.Frames(30);
  EXPECT_EQ(f.bike().rawCustomAccelerationAxis, 2.0f);
  // 31 frames of the touch push (2 per second) less the idle key's fall-back (1 per second).
  EXPECT_NEAR(f.bike().customAccelerationAxis, 31.0f / 60.0f, 1e-4f);
  back->buttonPressed = back->direction;  // both held: nothing
  f.Frames(1);
  EXPECT_EQ(f.bike().rawCustomAccelerationAxis, 0.0f);
  EXPECT_LT(f.bike().customAccelerationAxis, 1.0f);

  right->buttonPressed = right->direction;
  // Twelve frames are 0.2 s. At the doubled rate the axis gets from 0 to 1 in that time as long as
  // steerSensitivity is at least 2.5, since 2 * 2.5 * 0.2 = 1.
  f.Frames(12);
  EXPECT_NEAR(f.bike().customSteerAxis, 1.0f, 1e-5f);
  right->buttonPressed = 0;
  left->buttonPressed = left->direction;
  // From +1 straight down through 0 at the touch rate alone, twice the keys' (the idle keys
  // add no fall-back while a finger steers).
  const float step = 2.0f * f.bike().steerSensitivity / 60.0f;
  float last = f.bike().customSteerAxis;
  // Each frame is checked against the one before, so a snap to zero or an added fall-back shows in
  // the frame where it happens. The clamp allows for a shorter last step, and the limit of 60
  // frames ends the loop if the axis stalls.
  for (int i = 0; i < 60; ++i) {
    f.Frames(1);
    const float now = f.bike().customSteerAxis;
    EXPECT_NEAR(now, std::max(last - step, -1.0f), 1e-4f);
    last = now;
    if (now <= -1.0f) break;
  }
  EXPECT_NEAR(f.bike().customSteerAxis, -1.0f, 1e-5f);

  // Sprint follows its button, not the shift key, when the button exists.
  f.Key(Key::LeftShift, true);
  f.Frames(1);
  EXPECT_FALSE(f.bike().sprintOn());
}

TEST(BicycleInput, TheHopIsHeldWhilePressedAndReleasedInTheFirstFrameAfter) {
  struct Case {
    const char* what;
    bool button;
  } cases[] = {{"touch button", true}, {"space key", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::BikeOptions o;
    if (c.button) o.buttons = {"BHop"};
    BikeFixture f(o);
    auto press = [&](bool down) {
      if (c.button)
        f.Button("BHop")->buttonPressed = down ? 1 : 0;
      else
        f.Key(Key::Space, down);
    };
    // One entry per frame: 1 while held, -1 in the single frame that sees the release, then 0. A
    // release that lasted two frames, or was skipped, would change the sequence.
    std::vector<int> states;
    press(true);
    for (int i = 0; i < 3; ++i) {
      f.Frames(1);
      states.push_back(f.bike().bunnyHopInputState);
    }
    press(false);
    for (int i = 0; i < 2; ++i) {
      f.Frames(1);
      states.push_back(f.bike().bunnyHopInputState);
    }
    EXPECT_EQ(states, (std::vector<int>{1, 1, 1, -1, 0}));
    EXPECT_TRUE(f.bike().bunnyHopping());  // until 0.05 s after the release
    // Two frames after the release are about 0.033 s, still inside the 0.05 s window. Five more
    // bring it to about 0.117 s, well past it.
    f.Frames(5);
    EXPECT_FALSE(f.bike().bunnyHopping());
  }
}

TEST(BicycleInput, AxesStillMoveWhilePaused) {
  BikeFixture f;
  platform::Time::SetTimeScale(0.0f);
  f.Key(Key::D, true);
  f.Frames(6);
  EXPECT_NEAR(f.bike().customSteerAxis, 6.0f * f.bike().steerSensitivity / 60.0f, 1e-4f);
  // The time scale is global state, so it is put back for the tests that follow. The check above
  // is an EXPECT, which lets the run reach this line even when it fails.
  platform::Time::SetTimeScale(1.0f);
}

TEST(BicycleInput, RecordingSamplesTheApplicationsFrameCount) {
  // Three frames pass before the bicycle exists, so its own age and the application's frame count
  // differ. Sampling by age would pick other frames than 5, 10 and so on, and the sizes below
  // would not match.
  BikeFixture f({.framesBeforeSpawn = 3, .setUp = [](BicycleController& b) {
                   b.wayPointSystem.recordingState = RecordingState::Record;
                   b.wayPointSystem.frameIncrement = 5;
                 }});
  f.Key(Key::W, true);
  // The bicycle's first frame was application frame 3; frames 5, 10, ... 30 are sampled.
  std::vector<std::size_t> sizes;
  for (int frame = 4; frame <= 30; ++frame) {
    f.Frames(1);
    ASSERT_EQ(platform::Time::frameCount(), static_cast<std::uint64_t>(frame));
    sizes.push_back(f.bike().wayPointSystem.movementInstructionSet.size());
  }
  const WayPointSystem& w = f.bike().wayPointSystem;
  EXPECT_EQ(w.movementInstructionSet.size(), 6u);
  EXPECT_EQ(sizes[0], 0u);  // frame 4
  EXPECT_EQ(sizes[1], 1u);  // frame 5
  EXPECT_EQ(sizes[5], 1u);  // frame 9
  EXPECT_EQ(sizes[6], 2u);  // frame 10
  EXPECT_EQ(w.bicyclePositionTransform.size(), 6u);
  EXPECT_EQ(w.bicycleRotationTransform.size(), 6u);
  EXPECT_EQ(w.sprintInstructionSet.size(), 6u);
  EXPECT_EQ(w.bHopInstructionSet.size(), 6u);
  EXPECT_EQ(w.movementInstructionSet.back(), glm::ivec2(0, 1));
  // Recorded positions are rounded to whole centimetres: a coordinate times 100 has to be an
  // integer within the tolerance, as 1.23 gives 123.
  for (const platform::Vector3& p : w.bicyclePositionTransform)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k] * 100.0f, std::nearbyint(p[k] * 100.0f), 1e-3f);
}

TEST(BicycleInput, PlaybackRidesTheRecordedPath) {
  const char* script = R"([
    {"t": 0.0, "key": "W", "down": true}, {"t": 0.0, "key": "LeftShift", "down": true},
    {"t": 1.5, "key": "D", "down": true}, {"t": 2.5, "key": "D", "down": false},
    {"t": 3.0, "key": "A", "down": true}, {"t": 3.6, "key": "A", "down": false}])";
  WayPointSystem recorded;
  platform::Vector3 end, mid;
  {
    BikeFixture f({.bike = 2, .setUp = [](BicycleController& b) {
                     b.wayPointSystem.recordingState = RecordingState::Record;
                     b.wayPointSystem.frameIncrement = 5;
                   }});
    f.Script(script);
    f.Seconds(2.0f);
    mid = f.Position();
    f.Seconds(3.0f);
    end = f.Position();
    // Copied out before the fixture goes away at the end of this block, because the playback below
    // needs it.
    recorded = f.bike().wayPointSystem;
  }
  ASSERT_GT(recorded.movementInstructionSet.size(), 50u);
  BikeFixture g({.bike = 2, .setUp = [&](BicycleController& b) {
                   b.wayPointSystem = recorded;
                   b.wayPointSystem.recordingState = RecordingState::Playback;
                 }});
  // This bicycle gets no key script, so whatever it does comes from the recording.
  g.Seconds(2.0f);
  EXPECT_LT(glm::length(g.Position() - mid), 0.5f);
  g.Seconds(3.0f);
  EXPECT_LT(glm::length(g.Position() - end), 1.0f);
  // Without this, two bicycles that stood still would match too.
  EXPECT_GT(end.z, 20.0f);
  // The recording is kept on the first frame in playback.
  EXPECT_EQ(g.bike().wayPointSystem.movementInstructionSet.size(), recorded.movementInstructionSet.size());
}

}  // namespace
}  // namespace cranked

namespace cranked {
namespace {

TEST(BicycleInput, RecordingWithoutAPositiveFrameIncrementWarnsAndRecordsNothing) {
  for (RecordingState state : {RecordingState::Record, RecordingState::Playback}) {
    cranked::test::LogCapture logged(cranked::test::LogCapture::Only::Warnings);
    const std::vector<std::string>& warnings = logged.lines();
    // The capture starts before the bicycle is built, so a warning given during its set-up counts
    // too. The instructions are filled in so that playback would have something to push with if it
    // ran.
    test::BikeFixture f({.setUp = [&](BicycleController& b) {
      b.wayPointSystem.recordingState = state;
      b.wayPointSystem.frameIncrement = 0;
      b.wayPointSystem.movementInstructionSet = {{1, 1}, {1, 1}, {1, 1}};
    }});
    f.Frames(10);
    logged.Stop();
    // One warning for the whole run of ten frames, not one per frame.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("frameIncrement"), std::string::npos);
    EXPECT_EQ(f.bike().customAccelerationAxis, 0.0f);
  }
}

TEST(BicycleInput, TheSameScriptAndSeedRideTheSamePath) {
  platform::Vector3 end[2];
  for (auto& e : end) {
    test::BikeFixture f(
        {.bike = 5, .spawn = BikeTestTrack::Spawn(BikeTestTrack::kStunt, 10.0f), .rider = false});
    f.Script(R"([{"t": 0, "key": "W", "down": true}, {"t": 0, "key": "LeftShift", "down": true},
                 {"t": 1.0, "key": "Space", "down": true}, {"t": 1.2, "key": "Space", "down": false}])");
    f.Seconds(6.0f);
    e = f.Position();
  }
  // The comparison is exact, with no tolerance, so even a rounding difference between the two runs
  // fails it.
  EXPECT_EQ(end[0], end[1]);
  EXPECT_GT(end[0].z, 40.0f);  // over the kicker
}

}  // namespace
}  // namespace cranked
