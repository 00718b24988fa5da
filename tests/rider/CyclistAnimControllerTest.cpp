/*
 * Runs a complete rider from RiderFixture through getting off and on, being thrown and respawning,
 * riding, and walking beside the bicycle. Tests hold named buttons or override input axes, advance
 * frames, and then read the ride status, the animator state, constraint weights and which of the
 * two character models is active. Since transitions are spread over frames, how long a test waits
 * before checking matters as much as the input it gives.
 */
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/Rig.h"
#include "platform/anim/RigConstraint.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "rider/RagdollJointImitation.h"
#include "rider/RiderFixture.h"

using namespace platform;
using cranked::test::RiderFixture;

namespace {
// Looks the constraint up by its base type, so it works for two-bone and other holders alike. The
// holder must be set and carry a constraint.
float Weight(const Ref<GameObject>& holder) { return holder->GetComponent<RigConstraint>()->weight(); }
}  // namespace

TEST(CyclistAnimController, ReturnGetsOffOnlyWhenNotRollingForward) {
  struct Case {
    float speed;  // m/s along the bicycle's forward axis
    bool withWalker;
    bool getsOff;
  };
  // The limit lies between standing still and 0.3 m/s forward; rolling backwards does not prevent
  // getting off, even at 4 m/s.
  const Case cases[] = {
      {1.0f, true, false}, {0.3f, true, false}, {0.0f, true, true}, {-0.8f, true, true},
      {-4.0f, true, true}, {0.0f, false, false}};  // no walking character: nothing to swap to
  for (const Case& c : cases) {
    RiderFixture f;
    if (!c.withWalker) f.rider().externalCharacter = nullptr;
    f.Roll(c.speed);
    f.Hold("Return", true);
    f.tw().Frame();
    EXPECT_EQ(f.status().onBike, !c.getsOff) << c.speed;
    EXPECT_EQ(f.rider().anim->currentStateName() == "OffBike", c.getsOff) << c.speed;
  }
}

TEST(CyclistAnimController, ARiderOutsideARideIgnoresTheButtonsAndTheirKeys) {
  // The menu's show rider: the same template with no race controller in the scene.
  RiderFixture f;
  f.gameManager().gameObject().SetActive(false);
  // f.gameManager() must not be used in this test after this call.
  platform::GameObject::Destroy(f.gameManager().gameObject());
  f.tw().Frame();
  f.status().dislodged = true;
  auto& input = InputSystem::Of(f.tw().world());
  for (Key key : {Key::E, Key::R}) input.SetKey(key, true);
  f.Hold("Return", true);
  f.Hold("Respawn", true);
  f.tw().Frames(3);
  EXPECT_TRUE(f.status().onBike) << "E and Return do not get the rider off";
  EXPECT_TRUE(f.status().dislodged) << "R and Respawn do not bring a rider back";
  EXPECT_EQ(f.respawns(), 0);
}

TEST(CyclistAnimController, ReturnIsLockedOutForOneAndAHalfSeconds) {
  RiderFixture f;
  // Releasing the button after one frame makes the next call a new press instead of a continued
  // hold.
  auto press = [&] {
    f.Hold("Return", true);
    f.tw().Frame();
    f.Hold("Return", false);
  };
  press();
  ASSERT_FALSE(f.status().onBike);
  f.tw().Seconds(1.0f);
  press();  // 1 s later: ignored
  EXPECT_FALSE(f.status().onBike);
  // This brings the time since the first press to just over 1.6 s, but only about 0.6 s since the
  // ignored one. The last press working therefore also shows that an ignored press does not
  // restart the lockout.
  f.tw().Seconds(0.6f);
  // The rig faded out over about a second and 0.2 s later the walker took the model's place,
  // on the bicycle's left.
  EXPECT_FALSE(f.rider().cyclist->ActiveSelf());
  EXPECT_TRUE(f.rider().externalCharacter->ActiveSelf());
  EXPECT_EQ(f.rider().rig->weight(), 0.0f);
  EXPECT_LT(f.rider().externalCharacter->transform().localPosition().x, 0.0f);
  press();  // past 1.5 s: back on, from the walker's side
  EXPECT_TRUE(f.status().onBike);
  EXPECT_EQ(f.rider().anim->currentStateName(), "OnBike");
  EXPECT_TRUE(f.rider().cyclist->ActiveSelf());
  EXPECT_FALSE(f.rider().externalCharacter->ActiveSelf());
}

TEST(CyclistAnimController, ThrownRiderStaysHiddenUntilRespawnWithAChanceLeft) {
  RiderFixture f;
  f.status().dislodged = true;
  // With no chance left, holding the button for 30 frames must change nothing.
  f.gameManager().RespawnChances = 0;
  f.Hold("Respawn", true);
  f.tw().Frames(30);
  EXPECT_FALSE(f.rider().cyclist->ActiveSelf());
  EXPECT_TRUE(f.status().dislodged);
  EXPECT_EQ(f.respawns(), 0);
  // Crash detection threw this character's own ragdoll, which took over its joints.
  ASSERT_TRUE(f.status().instantiatedRagdoll);
  EXPECT_EQ(f.status().instantiatedRagdoll->name(), "Ragdoll_" + cranked::test::ShippedRiders()[0].name);
  auto* imitation = f.status().instantiatedRagdoll->GetComponent<cranked::RagdollJointImitation>();
  ASSERT_NE(imitation, nullptr);
  EXPECT_EQ(imitation->confJoints.size(), 11u);
  EXPECT_EQ(imitation->CharacterCopyPosition.get(), &f.rider().gameObject());

  // Respawn is still held from above, so granting a chance is enough to trigger it. The count must
  // end at 0 and respawns at 1, although the button stays down for all 30 frames.
  f.gameManager().RespawnChances = 1;
  f.gameManager()._isdidislodgedinWater = true;
  f.tw().Frames(30);  // still holding: one respawn, then the rider rides on
  EXPECT_TRUE(f.rider().cyclist->ActiveSelf());
  EXPECT_FALSE(f.status().dislodged);
  EXPECT_FALSE(f.gameManager()._isdidislodgedinWater);
  EXPECT_EQ(f.gameManager().RespawnChances, 0);
  EXPECT_EQ(f.respawns(), 1);
}

TEST(CyclistAnimController, FootRampsLastAboutFiftyFramesWhateverTheFrameRate) {
  for (float dt : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f}) {
    RiderFixture f;
    auto& c = f.rider();
    c.StartRoutine(c.LeftFootIK(0));  // pedal foot in, ground foot out
    int frames = 1;
    // The cap of 200 frames ends the loop if the weight never reaches 1.
    while (Weight(c.leftFootIK) < 1.0f && frames < 200) {
      f.tw().Frame(dt);
      ++frames;
    }
    // About fifty frames means a step near 0.02 per frame, not scaled by dt: the ramp takes some
    // 1.7 s at 30 frames per second but only 0.35 s at 144.
    EXPECT_GE(frames, 46) << dt;
    EXPECT_LE(frames, 52) << dt;
    EXPECT_EQ(Weight(c.leftFootIdleIK), 0.0f);
  }
}

TEST(CyclistAnimController, RidingOffBringsThePedalFootInAndStoppingPutsItDown) {
  RiderFixture f;
  auto& c = f.rider();
  EXPECT_EQ(Weight(c.leftFootIK), 0.0f);
  EXPECT_EQ(Weight(c.leftFootIdleIK), 1.0f);
  InputSystem::Of(f.tw().world()).SetAxisOverride("Vertical", 1.0f);
  f.tw().Seconds(3.0f);
  EXPECT_GT(c.speed, 1.0f);
  EXPECT_EQ(c.clipInfoCurrent, "Pedal");
  // Exact comparisons: the ramps have to finish on 1 and 0, not merely come close.
  EXPECT_EQ(Weight(c.leftFootIK), 1.0f);
  EXPECT_EQ(Weight(c.leftFootIdleIK), 0.0f);
  EXPECT_GT(Weight(c.chestIK), 0.0f);  // the IK handler drives the body while riding

  InputSystem::Of(f.tw().world()).SetAxisOverride("Vertical", -1.0f);  // brake to a stop
  ASSERT_TRUE([&] {
    // Braking ends as soon as the speed is down to 0.05, or after 600 frames, in which case the
    // assertion fails. The axis is then released so the two seconds that follow are spent at rest.
    for (int i = 0; i < 600 && c.speed > 0.05f; ++i) f.tw().Frame();
    return c.speed <= 0.05f;
  }());
  InputSystem::Of(f.tw().world()).SetAxisOverride("Vertical", 0.0f);
  f.tw().Seconds(2.0f);
  EXPECT_EQ(c.clipInfoCurrent, "Idle");
  EXPECT_EQ(Weight(c.leftFootIK), 0.0f);
  EXPECT_EQ(Weight(c.leftFootIdleIK), 1.0f);
}

TEST(CyclistAnimController, OffTheBicycleTheWalkerWalksWithTheKeyboardAxes) {
  RiderFixture f;
  f.Hold("Return", true);
  f.tw().Frame();
  f.Hold("Return", false);
  f.tw().Seconds(1.5f);  // the walker has taken the model's place
  GameObject& walker = *f.rider().externalCharacter;
  ASSERT_TRUE(walker.ActiveInHierarchy());
  const Vector3 start = walker.transform().position();
  // Taken before the walk, so the projection below measures distance along the starting direction;
  // over one second it equals the walking speed in number.
  const Vector3 facing = walker.transform().forward();
  InputSystem::Of(f.tw().world()).SetAxisOverride("Vertical", 1.0f);
  f.tw().Seconds(1.0f);
  const Vector3 moved = walker.transform().position() - start;
  EXPECT_NEAR(glm::dot(moved, facing), cranked::test::ShippedRiders()[0].walkSpeed, 0.1f);
  EXPECT_NEAR(walker.transform().position().y, 0.0f, 0.01f);  // feet on the flat ground
  EXPECT_GT(walker.transform().up().y, 0.9999f);
  InputSystem::Of(f.tw().world()).SetAxisOverride("Horizontal", 1.0f);
  const float yaw = eul(walker.transform().rotation()).y;
  f.tw().Seconds(0.5f);
  // 75 degrees in half a second is a turn rate of 150 degrees per second to the right. DeltaAngle
  // keeps the result correct when the yaw wraps, as from 330 to 45.
  EXPECT_NEAR(DeltaAngle(yaw, eul(walker.transform().rotation()).y), 75.0f, 3.0f);
}
