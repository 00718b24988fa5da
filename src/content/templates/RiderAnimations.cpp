/*
 * Builds keyframed clips in code and wires them into state machines for the riding model, the
 * walking character and the ragdoll's animated copy. The riding and flailing clips key a bone as
 * its RidingPose rotation turned by a small offset, so they sway around the seated pose and blend
 * into each other without a jump. The mount clips also move the hips, and the walker's clips start
 * from the unposed skeleton instead. Looping clips end on the pose they began with, so the wrap
 * does not show.
 */
#include "content/templates/RiderAnimations.h"

#include <cmath>

#include "content/templates/RiderSkeleton.h"
#include "platform/anim/AnimationClip.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace cranked {

using platform::AnimationClip;
using platform::AnimatorController;
using platform::Quaternion;
using platform::rot;
using platform::Vector3;
using CM = AnimatorController::ConditionMode;
using PT = AnimatorController::ParameterType;

// The rotations are local and add up along the chain. The three spine bones lean 20 + 15 + 15 = 50
// degrees forward, and neck and head take back 40, so the face ends 10 degrees below level.
// Changing one spine bone therefore needs a matching change at the neck.
Quaternion RidingPose(const std::string& bone) {
  // Thighs forward to the pedals, knees bent, back leaning toward the bars, arms reaching
  // forward and down to the grips, head up to look ahead. Degrees.
  if (bone == "LeftUpLeg" || bone == "RightUpLeg") return rot(-75, 0, 0);
  if (bone == "LeftLeg" || bone == "RightLeg") return rot(80, 0, 0);
  if (bone == "Spine") return rot(20, 0, 0);
  if (bone == "Spine1" || bone == "Spine2") return rot(15, 0, 0);
  if (bone == "Neck") return rot(-35, 0, 0);
  if (bone == "Head") return rot(-5, 0, 0);
  if (bone == "LeftArm") return rot(0, 70, 25);
  if (bone == "RightArm") return rot(0, -70, -25);
  if (bone == "LeftForeArm") return rot(0, 20, 0);
  if (bone == "RightForeArm") return rot(0, -20, 0);
  return platform::kIdentityRotation;
}

// Bones are matched to names by index, so the list must be in RiderBones order. Bones outside the
// pose are written too, which resets them to identity.
void ApplyRidingPose(const std::vector<platform::Transform*>& bones, const RiderLook& look) {
  const auto defs = RiderBones(look);
  for (std::size_t i = 0; i < defs.size() && i < bones.size(); ++i) {
    bones[i]->SetLocalRotation(RidingPose(defs[i].name));
  }
}

// 0.97 m is the drop from hips to toe base in RiderBones at 1.75 m: 0.06 + 0.43 + 0.42 + 0.06.
// Change the leg offsets there and this ratio must follow.
float StandingHipsHeight(const RiderLook& look) { return look.height * (0.97f / 1.75f); }

namespace {

std::string Rig(const std::string& bone) { return std::string(kRigPrefix) + bone; }

// A key of the riding pose turned by `delta` (Euler degrees) at `time`.
void PoseKey(AnimationClip& clip, const std::string& bone, float time, Vector3 delta = {0, 0, 0}) {
  // The offset is multiplied on the right, so it turns about the bone's own axes as they lie in
  // the riding pose.
  clip.AddRotationKey(Rig(bone), time, RidingPose(bone) * rot(delta));
}

std::shared_ptr<AnimationClip> IdleClip() {
  auto c = std::make_shared<AnimationClip>("Idle", 3.0f, true);
  for (float t : {0.0f, 1.5f, 3.0f}) {
    // Spine tips forward 2.5 degrees and Spine2 tips back by the same amount, so the chest moves
    // while the shoulders and head keep their pitch.
    const float breath = t == 1.5f ? 2.5f : 0.0f;
    PoseKey(*c, "Spine", t, {breath, 0, 0});
    PoseKey(*c, "Spine2", t, {-breath, 0, 0});
  }
  PoseKey(*c, "Neck", 0.0f);
  PoseKey(*c, "Neck", 1.0f, {0, 12, 0});
  PoseKey(*c, "Neck", 2.0f, {0, -8, 0});
  PoseKey(*c, "Neck", 3.0f);
  return c;
}

std::shared_ptr<AnimationClip> IdleToStartClip() {
  // Starts and ends in the riding pose, which lets the same clip run backwards for StopToIdle.
  auto c = std::make_shared<AnimationClip>("IdleToStart", 0.6f, false);
  PoseKey(*c, "Spine", 0.0f);
  PoseKey(*c, "Spine", 0.3f, {10, 0, 0});
  PoseKey(*c, "Spine", 0.6f);
  PoseKey(*c, "Neck", 0.0f);
  PoseKey(*c, "Neck", 0.3f, {-8, 0, 0});
  PoseKey(*c, "Neck", 0.6f);
  return c;
}

std::shared_ptr<AnimationClip> PedalClip() {
  // One crank turn of shoulder rock, alternating sides.
  auto c = std::make_shared<AnimationClip>("Pedal", 0.8f, true);
  for (int i = 0; i <= 4; ++i) {
    const float t = 0.2f * static_cast<float>(i);
    // The sine of quarter turns gives 0, 3, 0, -3, 0 degrees over the five keys. Both shoulders
    // get the same sign, and since they point opposite ways one rises as the other drops; the neck
    // takes back half.
    const float rock = 3.0f * std::sin(platform::kPi * 0.5f * static_cast<float>(i));
    PoseKey(*c, "LeftShoulder", t, {0, 0, rock});
    PoseKey(*c, "RightShoulder", t, {0, 0, rock});
    PoseKey(*c, "Neck", t, {0, 0, -0.5f * rock});
  }
  return c;
}

std::shared_ptr<AnimationClip> ReverseClip() {
  // Looking back over the right shoulder while rolling backwards.
  auto c = std::make_shared<AnimationClip>("Reverse", 1.2f, true);
  // The end keys are already turned, so the swing round from the riding pose comes from the
  // transition's blend, not from this clip.
  for (float t : {0.0f, 0.6f, 1.2f}) {
    const float extra = t == 0.6f ? 5.0f : 0.0f;
    PoseKey(*c, "Spine1", t, {0, 10 + extra, 0});
    PoseKey(*c, "Neck", t, {10, 30 + extra, 0});
  }
  return c;
}

std::shared_ptr<AnimationClip> AirClip() {
  auto c = std::make_shared<AnimationClip>("Air", 1.0f, true);
  for (float t : {0.0f, 0.5f, 1.0f}) {
    const float lift = t == 0.5f ? 4.0f : 0.0f;
    PoseKey(*c, "Spine", t, {5 + lift, 0, 0});
    // Opposite signs raise both shoulders together, unlike the rocking in PedalClip.
    PoseKey(*c, "LeftShoulder", t, {0, 0, -8 - lift});
    PoseKey(*c, "RightShoulder", t, {0, 0, 8 + lift});
  }
  return c;
}

// Getting off (`off`) or on from the left (side -1) or right (side 1): the hips travel
// between the saddle and a standing place beside the frame while the legs straighten.
std::shared_ptr<AnimationClip> MountClip(const std::string& name, bool off, float side, const RiderLook& look,
                                         Vector3 seatedHips) {
  auto c = std::make_shared<AnimationClip>(name, 1.0f, false);
  // Beside the frame, on the ground (the model's origin is the saddle).
  const Vector3 standing(0.5f * side, StandingHipsHeight(look) - kTypicalSaddleHeight, 0.1f);
  // Midway point raised by 0.12 m, so the hips travel in an arc rather than straight through the
  // frame.
  const Vector3 lifted = 0.5f * (seatedHips + standing) + Vector3(0, 0.12f, 0);
  // Getting on is the same motion with the end times swapped. Its keys are then added at 1, 0.5
  // and 0, so the clip must accept keys out of time order.
  const float seatedT = off ? 0.0f : 1.0f, standingT = off ? 1.0f : 0.0f;
  c->AddPositionKey(Rig("Hips"), seatedT, seatedHips);
  c->AddPositionKey(Rig("Hips"), 0.5f, lifted);
  c->AddPositionKey(Rig("Hips"), standingT, standing);
  for (const char* bone : {"LeftUpLeg", "RightUpLeg", "LeftLeg", "RightLeg", "Spine", "Neck"}) {
    c->AddRotationKey(Rig(bone), seatedT, RidingPose(bone));
    c->AddRotationKey(Rig(bone), standingT, platform::kIdentityRotation);
  }
  // The leg that swings over the saddle lifts half way through.
  const std::string swing = side < 0.0f ? "RightUpLeg" : "LeftUpLeg";
  // The swinging leg is the one away from the standing side: side -1 stands on the left and swings
  // the right leg. This key is a full rotation, not an offset from the riding pose.
  c->AddRotationKey(Rig(swing), 0.5f, rot(-40, 0, side * 50.0f));
  return c;
}

void Transition(AnimatorController& c, int from, int to, std::vector<AnimatorController::Condition> when,
                float duration) {
  c.AddTransition({from, to, std::move(when), duration});
}

// Carries no conditions, so the exit time of 1.0 decides when it fires. It is used here from
// states whose clips do not loop.
void ExitTransition(AnimatorController& c, int from, int to, float duration) {
  c.AddTransition({from, to, {}, duration, true, 1.0f});
}

}  // namespace

// The look and the seated hips shape just the mount clips, but they make the controller specific
// to one rider and saddle position.
std::shared_ptr<const AnimatorController> RiderAnimatorController(const RiderLook& look, Vector3 seatedHips) {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter({"Speed", PT::Float});
  c->AddParameter({"isAirborne", PT::Bool});
  auto idleToStart = IdleToStartClip();
  const int idle = c->AddState({"Idle", IdleClip()});
  const int start = c->AddState({"IdleToStart", idleToStart});
  const int pedal = c->AddState({"Pedal", PedalClip()});
  const int stop = c->AddState({"StopToIdle", idleToStart, -1.0f});
  const int reverse = c->AddState({"Reverse", ReverseClip()});
  const int air = c->AddState({"Air", AirClip()});
  const int onBike = c->AddState({"OnBike", MountClip("OnBike", false, -1.0f, look, seatedHips)});
  const int onBikeFlipped =
      c->AddState({"OnBikeFlipped", MountClip("OnBikeFlipped", false, 1.0f, look, seatedHips)});
  // No transition leads in or out of this state, so its index is not kept.
  c->AddState({"OffBike", MountClip("OffBike", true, -1.0f, look, seatedHips)});
  c->SetDefaultState(idle);

  // Rolling off from standing and stopping again (m/s thresholds with a small gap so the
  // states do not flicker around one speed).
  Transition(*c, idle, start, {{"Speed", CM::Greater, 0.3f}}, 0.15f);
  // A drop in speed during the push-off is not acted on until Pedal is reached, which then goes on
  // to StopToIdle.
  ExitTransition(*c, start, pedal, 0.15f);
  Transition(*c, pedal, stop, {{"Speed", CM::Less, 0.2f}}, 0.15f);
  Transition(*c, stop, pedal, {{"Speed", CM::Greater, 0.3f}}, 0.15f);
  ExitTransition(*c, stop, idle, 0.1f);
  // From Pedal, rolling backwards is reached by way of StopToIdle and Idle. The gap between -0.2
  // and -0.05 steadies this state as well.
  Transition(*c, idle, reverse, {{"Speed", CM::Less, -0.2f}}, 0.2f);
  Transition(*c, reverse, idle, {{"Speed", CM::Greater, -0.05f}}, 0.2f);
  // The mount states are left out, so a bicycle leaving the ground does not cut them short.
  for (int from : {idle, start, pedal, stop, reverse}) {
    Transition(*c, from, air, {{"isAirborne", CM::If}}, 0.2f);
  }
  // Landing picks by speed: 3 m/s goes straight back to Pedal, while -1 m/s goes to Idle and from
  // there to Reverse.
  Transition(*c, air, pedal, {{"isAirborne", CM::IfNot}, {"Speed", CM::Greater, 0.2f}}, 0.15f);
  Transition(*c, air, idle, {{"isAirborne", CM::IfNot}, {"Speed", CM::Less, 0.2f}}, 0.15f);
  ExitTransition(*c, onBike, idle, 0.2f);
  ExitTransition(*c, onBikeFlipped, idle, 0.2f);
  return c;
}

std::shared_ptr<const AnimatorController> WalkerAnimatorController(const std::string& prefix) {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter({"Speed", PT::Float});
  auto stand = std::make_shared<AnimationClip>("Stand", 1.0f, true);
  // At rest the arms point straight out sideways; 75 degrees brings them down to 15 from vertical.
  stand->AddRotationKey(prefix + "LeftArm", 0.0f, rot(0, 0, 75));
  stand->AddRotationKey(prefix + "RightArm", 0.0f, rot(0, 0, -75));
  auto walk = std::make_shared<AnimationClip>("Walk", 1.0f, true);
  for (int i = 0; i <= 4; ++i) {
    const float t = 0.25f * static_cast<float>(i);
    const float swing = 28.0f * std::sin(platform::kPi * 0.5f * static_cast<float>(i));
    walk->AddRotationKey(prefix + "LeftUpLeg", t, rot(-swing, 0, 0));
    walk->AddRotationKey(prefix + "RightUpLeg", t, rot(swing, 0, 0));
    // The knee of the trailing leg bends. At swing 28 the left thigh is forward with a straight
    // knee and the right knee bends 0.8 * 28 = 22.4 degrees; at -28 the roles swap. Neither knee
    // angle goes negative, which would fold it forwards.
    walk->AddRotationKey(prefix + "LeftLeg", t, rot(swing > 0 ? 0.0f : -0.8f * swing, 0, 0));
    walk->AddRotationKey(prefix + "RightLeg", t, rot(swing < 0 ? 0.0f : 0.8f * swing, 0, 0));
    // The arm swings first and is lowered second, so the swing stays fore and aft. The same sign
    // on both sides moves the arms in opposite directions, each against the leg on its side, by up
    // to 19.6 degrees.
    walk->AddRotationKey(prefix + "LeftArm", t, rot(0, 0, 75) * rot(0, -0.7f * swing, 0));
    walk->AddRotationKey(prefix + "RightArm", t, rot(0, 0, -75) * rot(0, -0.7f * swing, 0));
  }
  const int s = c->AddState({"Stand", stand});
  const int w = c->AddState({"Walk", walk});
  Transition(*c, s, w, {{"Speed", CM::Greater, 0.1f}}, 0.2f);
  Transition(*c, w, s, {{"Speed", CM::Less, 0.1f}}, 0.2f);
  return c;
}

std::shared_ptr<const AnimatorController> RagdollAnimatorController() {
  auto c = std::make_shared<AnimatorController>();
  auto flail = std::make_shared<AnimationClip>("Flail", 0.8f, true);
  for (int i = 0; i <= 4; ++i) {
    const float t = 0.2f * static_cast<float>(i);
    // Runs 0, 1, 0, -1, 0, so the thighs kick alternately 25 degrees either way and the loop
    // closes.
    const float k = std::sin(platform::kPi * 0.5f * static_cast<float>(i));
    PoseKey(*flail, "LeftArm", t, {0, 0, -40 * k});
    PoseKey(*flail, "RightArm", t, {0, 0, -40 * k});
    PoseKey(*flail, "LeftUpLeg", t, {25 * k, 0, 0});
    PoseKey(*flail, "RightUpLeg", t, {-25 * k, 0, 0});
    PoseKey(*flail, "Spine", t, {-10 * k, 0, 0});
  }
  c->AddState({"Flail", flail});
  return c;
}

}  // namespace cranked
