/*
 * Runs the rider's animation controller on a freshly built skeleton inside a test world and
 * observes it frame by frame. One test feeds Speed and isAirborne and compares the clips that play
 * with an expected sequence; the other enters states directly with Play and checks which of them
 * return to Idle by themselves. The skeleton is built before the Animator gets its controller, and
 * parameters take effect only as the world's frames advance.
 */
#include "content/templates/RiderAnimations.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/loaders/RiderData.h"
#include "content/templates/RiderSkeleton.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "support/TestWorld.h"

namespace cranked {
namespace {

// The foot IK of the animation controller keys on the order in which clips play; these
// are the sequences the riding model's state machine must produce.
TEST(RiderAnimations, SpeedAndAirDriveTheClipSequence) {
  struct Step {
    float speed;
    bool airborne;
    float seconds;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> clips;
  };
  // In the jump row the speed stays at 3 throughout, so landing must lead straight back to Pedal.
  // In the first row IdleToStart appears twice, since it also plays on the way from Pedal to Idle.
  const Case cases[] = {
      {"ride off and stop",
       {{0, false, 0.5f}, {3, false, 2}, {0, false, 2}},
       {"Idle", "IdleToStart", "Pedal", "IdleToStart", "Idle"}},
      {"roll back", {{0, false, 0.5f}, {-1, false, 1}, {0, false, 1}}, {"Idle", "Reverse", "Idle"}},
      {"jump and land",
       {{3, false, 2}, {3, true, 1}, {3, false, 1}},
       {"Idle", "IdleToStart", "Pedal", "Air", "Pedal"}},
  };
  for (const Case& c : cases) {
    // A new world and rider for each case keep one sequence's final state from becoming the next
    // one's start.
    test::TestWorld tw;
    RiderLook look;
    platform::GameObject& rider = platform::GameObject::Create("rider");
    BuildSkeleton(rider.transform(), look, kRigPrefix, {0, 1, 0});
    auto& anim = rider.AddComponent<platform::Animator>();
    anim.SetController(RiderAnimatorController(look, {0, 0.95f, -0.2f}));
    std::vector<std::string> seen;
    for (const Step& s : c.steps) {
      // Parameters are set once per step and hold for all its frames; the animator carries its
      // state over from one step to the next.
      anim.SetFloat("Speed", s.speed);
      anim.SetBool("isAirborne", s.airborne);
      for (float t = 0; t < s.seconds; t += test::TestWorld::kFrameTime) {
        tw.Frame();
        const std::string clip(anim.GetCurrentClipName());
        // Only changes are recorded, so a clip lasting many frames appears once, while a later
        // return to it is listed again.
        if (seen.empty() || seen.back() != clip) seen.push_back(clip);
      }
    }
    EXPECT_EQ(seen, c.clips) << c.what;
  }
}

TEST(RiderAnimations, DirectStatesExistAndMountingEndsIdle) {
  test::TestWorld tw;
  RiderLook look;
  platform::GameObject& rider = platform::GameObject::Create("rider");
  BuildSkeleton(rider.transform(), look, kRigPrefix, {0, 1, 0});
  auto& anim = rider.AddComponent<platform::Animator>();
  anim.SetController(RiderAnimatorController(look, {0, 0.95f, -0.2f}));
  for (const char* state : {"OnBike", "OnBikeFlipped"}) {
    anim.Play(state);
    // A single frame shows that the state was entered; the 90 after it give it time to finish and
    // fall back to Idle before the next state is played.
    tw.Frame();
    EXPECT_EQ(anim.currentStateName(), state);
    tw.Frames(90);
    EXPECT_EQ(anim.currentStateName(), "Idle");
  }
  anim.Play("OffBike");
  tw.Frames(120);
  EXPECT_EQ(anim.currentStateName(), "OffBike");  // stays off until played back on
  EXPECT_NEAR(rider.transform().Find("mixamorig:Hips")->localPosition().x, -0.5f, 1e-4f);
}

}  // namespace
}  // namespace cranked
