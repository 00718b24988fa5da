/*
 * Drives an animator controller through simulated frames and checks which clip and state it
 * reports, how far the arm is pitched and what gets logged. The helpers build a three-state
 * controller and a two-object rig to play it on. Each test builds its own rig, so parameters and
 * playback time do not carry over. Parameter changes show in the state only once a frame has run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Math.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

using namespace platform;
using CM = AnimatorController::ConditionMode;
using PT = AnimatorController::ParameterType;

namespace {

std::shared_ptr<AnimationClip> Swing(const std::string& name, float degrees, float length, bool loop) {
  auto clip = std::make_shared<AnimationClip>(name, length, loop);
  // The key path has to match the name of the child object created in Rigged, or the arm would not
  // move.
  clip->AddRotationKey("arm", 0.0f, kIdentityRotation);
  clip->AddRotationKey("arm", length, rot(degrees, 0, 0));
  return clip;
}

// Idle (arm still) -> Walk when Speed > 0.5, fading over 0.2 s; Wave on a
// trigger from any state; Wave returns to Idle at its end.
std::shared_ptr<AnimatorController> Controller() {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter({"Speed", PT::Float});
  c->AddParameter({"wave", PT::Trigger});
  c->AddParameter({"flag", PT::Bool});
  int idle = c->AddState({"Idle", Swing("IdleClip", 0, 1, true)});
  int walk = c->AddState({"Walk", Swing("WalkClip", 80, 1, true)});
  int wave = c->AddState({"Wave", Swing("WaveClip", 40, 0.5f, false)});
  // Both comparisons are strict, so a Speed of exactly 0.5 leaves the animator in whichever of the
  // two states it is in.
  c->AddTransition({idle, walk, {{"Speed", CM::Greater, 0.5f}}, 0.2f});
  c->AddTransition({walk, idle, {{"Speed", CM::Less, 0.5f}}, 0.2f});
  c->AddTransition({AnimatorController::kAnyState, wave, {{"wave", CM::If}}, 0.0f});
  c->AddTransition({wave, idle, {}, 0.0f, true, 1.0f});
  return c;
}

// Members initialise in declaration order: the world has to exist before the objects, and body
// before arm and anim, which use it.
struct Rigged {
  cranked::test::TestWorld tw;
  GameObject& body = GameObject::Create("body");
  GameObject& arm = GameObject::Create("arm", &body.transform());
  Animator& anim = body.AddComponent<Animator>();
  Rigged() { anim.SetController(Controller()); }
  float ArmPitch() const { return eul(arm.transform().localRotation()).x; }
};

}  // namespace

TEST(Animator, TransitionsCrossFadeAndReportTheLeavingClipUntilDone) {
  Rigged r;
  r.tw.Frame();
  EXPECT_EQ(r.anim.GetCurrentClipName(), "IdleClip");
  r.anim.SetFloat("Speed", 1.0f);
  r.tw.Frame();
  EXPECT_TRUE(r.anim.IsInTransition());
  EXPECT_EQ(r.anim.GetCurrentClipName(), "IdleClip");
  r.tw.Frames(12);  // 0.2 s
  EXPECT_FALSE(r.anim.IsInTransition());
  EXPECT_EQ(r.anim.GetCurrentClipName(), "WalkClip");
  EXPECT_EQ(r.anim.currentStateName(), "Walk");
  EXPECT_GT(r.ArmPitch(), 5.0f);
}

TEST(Animator, PlaySamplesKeysAndTriggersAreConsumed) {
  Rigged r;
  r.anim.SetFloat("Speed", 1.0f);  // stay in Walk
  r.anim.Play("Walk", 0.5f);
  // A zero-length frame applies the pose without advancing time. A 1/60 s step would add about 1.3
  // degrees and miss the tolerance.
  r.tw.Frame(0.0f);
  EXPECT_NEAR(r.ArmPitch(), 40.0f, 0.01f);  // half way between 0 and 80 degrees

  r.anim.SetTrigger("wave");
  r.tw.Frame();
  EXPECT_EQ(r.anim.currentStateName(), "Wave");
  // Speed drops before Wave ends; left at 1, it would send Idle straight on to Walk.
  r.anim.SetFloat("Speed", 0.0f);
  r.tw.Frames(40);  // Wave ends after 0.5 s and returns to Idle; the trigger fired once
  EXPECT_EQ(r.anim.currentStateName(), "Idle");
  EXPECT_NEAR(r.ArmPitch(), 0.0f, 0.01f);

  r.anim.SetTrigger("wave");
  r.anim.ResetTrigger("wave");
  r.tw.Frame();
  EXPECT_EQ(r.anim.currentStateName(), "Idle");
}

TEST(Animator, ParametersRoundTripAndUnknownNamesWarnOnce) {
  Rigged r;
  cranked::test::LogCapture logged;
  const std::vector<std::string>& lines = logged.lines();
  r.anim.SetBool("flag", true);
  r.anim.SetFloat("Speed", 0.25f);
  EXPECT_TRUE(r.anim.GetBool("flag"));
  EXPECT_FLOAT_EQ(r.anim.GetFloat("Speed"), 0.25f);
  r.anim.SetFloat("Sped", 1.0f);
  r.anim.SetFloat("Sped", 1.0f);
  r.anim.SetBool("Speed", true);  // wrong type
  r.anim.Play("Nowhere");
  logged.Stop();
  // One line each for the repeated "Sped", the bool write to the float Speed, and the unknown
  // state.
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_FLOAT_EQ(r.anim.GetFloat("Speed"), 0.25f);
  EXPECT_EQ(r.anim.currentStateName(), "Idle");
}
