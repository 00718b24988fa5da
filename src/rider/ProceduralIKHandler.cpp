/*
 * Turns a snapshot of the bicycle into placements for the rider's hip, chest, head and foot
 * targets, once per frame. The first Update resolves references and records the targets' rest
 * values; ReadBicycle then copies the inputs and Pose works from that copy. Early steps of Pose
 * refresh shared members (noise, sink, impact, tilt), and the body steps add them to the rest
 * values, so offsets don't pile up from frame to frame. The last two steps prepare the hip bob and
 * hop counterweight for the next frame.
 */
#include "rider/ProceduralIKHandler.h"

#include <cmath>

#include "bicycle/BicycleController.h"
#include "platform/anim/MultiAimConstraint.h"
#include "platform/anim/MultiParentConstraint.h"
#include "platform/anim/TwoBoneIKConstraint.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/math/PerlinNoise.h"
#include "platform/physics/Rigidbody.h"
#include "rider/CyclistAnimController.h"
#include "rider/_CyclistRigs.h"

namespace cranked {

using platform::Clamp;
using platform::Clamp01;
using platform::Lerp;
using platform::Vector3;

namespace {
float SinDeg(float deg) { return std::sin(deg * platform::kDeg2Rad); }
float TanDeg(float deg) { return std::tan(deg * platform::kDeg2Rad); }
float Signed(float deg) { return deg > 180.0f ? deg - 360.0f : deg; }
platform::GameObject* ObjectOf(const platform::Ref<platform::Transform>& t) {
  return t ? &t->gameObject() : nullptr;
}
}  // namespace

// Marks itself done before the lookups, so a failed lookup is not retried on later frames. Without
// the animation controller it stops early, and the pose steps skip targets that are unset.
void ProceduralIKHandler::SetUp() {
  setUp_ = true;
  bicycleController = transform().root().gameObject().GetComponent<BicycleController>();
  cyclistAnimController = gameObject().GetComponent<CyclistAnimController>();
  CyclistAnimController* cac = cyclistAnimController.get();
  if (!cac) return;
  // The tag is a null pointer used just for its type, which selects the constraint class to look
  // up.
  auto component = [](const platform::Ref<platform::GameObject>& holder, auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    return holder ? holder->GetComponent<T>() : nullptr;
  };
  auto* hip = component(cac->hipIK, static_cast<platform::MultiParentConstraint*>(nullptr));
  auto* chest = component(cac->chestIK, static_cast<platform::TwoBoneIKConstraint*>(nullptr));
  auto* head = component(cac->headIK, static_cast<platform::MultiAimConstraint*>(nullptr));
  auto* left = component(cac->leftFootIK, static_cast<platform::TwoBoneIKConstraint*>(nullptr));
  auto* right = component(cac->rightFootIK, static_cast<platform::TwoBoneIKConstraint*>(nullptr));
  if (hip && !hip->data.sourceObjects.empty()) hipIKTarget = ObjectOf(hip->data.sourceObjects[0].transform);
  if (chest) chestIKTarget = ObjectOf(chest->data.target);
  if (head && !head->data.sourceObjects.empty())
    headIKTarget = ObjectOf(head->data.sourceObjects[0].transform);
  if (left) leftFootIKTarget = ObjectOf(left->data.target);
  if (right) rightFootIKTarget = ObjectOf(right->data.target);
  chestRange = chest;
  hipRange = hip;
  headRange = head;
  if (hipIKTarget) hipOffset = hipIKTarget->transform().localPosition();
  if (chestIKTarget) chestOffset = chestIKTarget->transform().localPosition();
  // Needs hipOffset and may replace the chestOffset just read, so it has to come after both.
  FitChestToReach();
  if (headIKTarget) headOffset = headIKTarget->transform().localPosition();
  // RaiseHipBobOnClimbs overwrites hipVerticalOscillation each frame; this copy keeps the value it
  // scales from.
  initialHipVerticalOscillation = hipVerticalOscillation;
  // World pitch, not local, because PoseChest adds it to the frame's world pitch and writes a
  // world rotation.
  if (chestIKTarget) initialChestRotationX = platform::eul(chestIKTarget->transform().rotation()).x;
  if (hipIKTarget) initialHipRotationX = platform::eul(hipIKTarget->transform().rotation()).x;
  if (leftFootIKTarget) initialLeftFootRot = leftFootIKTarget->transform().localRotation();
  if (rightFootIKTarget) initialRightFootRot = rightFootIKTarget->transform().localRotation();
  initialLeftFootEuler = platform::eul(initialLeftFootRot);
  initialRightFootEuler = platform::eul(initialRightFootRot);
}

// Stores the fitted position in chestOffset as well as on the target. Moving the target alone
// would not last, because PoseChest rebuilds its position from chestOffset every frame.
void ProceduralIKHandler::FitChestToReach() {
  const _CyclistRigs* rigs = gameObject().GetComponent<_CyclistRigs>();
  const platform::TwoBoneIKConstraint* hand = rigs ? rigs->LefthandIkCons.get() : nullptr;
  const platform::Transform* grip = hand ? hand->data.target.get() : nullptr;
  if (!grip || !hipIKTarget || !chestIKTarget || reachBody.arm <= 0.0f) return;
  // The hip and chest targets share the bicycle's space; the grip is read in it too.
  platform::Transform& chest = chestIKTarget->transform();
  const platform::Transform* space = chest.parent();
  // Without a parent, local and world coordinates are the same, so the world position serves
  // directly.
  const Vector3 g = space ? space->InverseTransformPoint(grip->position()) : grip->position();
  chestOffset = reachBody.ChestTarget(hipOffset, g);
  chest.SetLocalPosition(chestOffset);
}

// A missing rigid body, fork or gear leaves its field at the default of zero.
ProceduralIKHandler::BicycleReading ProceduralIKHandler::ReadBicycle() const {
  BicycleReading r;
  const BicycleController* b = bicycleController.get();
  if (!b) return r;
  r.rotation = b->transform().rotation();
  r.pickUpSpeed = b->pickUpSpeed;
  r.crankSpeed = b->crankSpeed;
  r.oscillationAmount = b->oscillationAmount;
  r.cycleOscillation = b->cycleOscillation;
  r.turnLeanAmount = b->turnLeanAmount;
  r.bunnyHopAmount = b->bunnyHopAmount;
  r.bunnyHopInputState = b->bunnyHopInputState;
  r.isAirborne = b->isAirborne;
  r.freestyle = b->airTimeSettings.freestyle;
  if (b->rb) r.velocity = b->rb->velocity();
  r.deceleration = b->deceleration;
  r.wheelieInput = b->wheelieInput;
  r.wheeliePower = b->wheeliePower;
  r.customLeanAxis = b->customLeanAxis;
  if (b->cycleGeometry.lowerFork) r.lowerForkHeight = b->cycleGeometry.lowerFork->transform().position().y;
  if (b->cycleGeometry.rGear) r.rGearHeight = b->cycleGeometry.rGear->transform().position().y;
  return r;
}

void ProceduralIKHandler::Update() {
  if (!setUp_) SetUp();
  if (!bicycleController) return;
  Pose(ReadBicycle(), platform::Time::deltaTime());
}

// Order matters: noise, sink, impact and attitude must be fresh before the chest, hip and head
// steps read them. RaiseHipBobOnClimbs and StepBunnyHopCounterweight run after those steps, so
// their results show one frame later.
void ProceduralIKHandler::Pose(const BicycleReading& bike, float dt) {
  const Vector3 e = platform::eul(bike.rotation);
  const float speed = cyclistAnimController ? cyclistAnimController->speed : 0.0f;
  SetConstraintWeights(bike, speed);
  StepIdleNoise(dt);
  DampBody(bike, dt);
  ReadAttitude(e);
  // Air blends: the body's ground pose fades out in the air, the held rotation fades in.
  stuntModeBody = Lerp(stuntModeBody, bike.isAirborne ? 0.0f : 1.0f, 5.0f * dt);
  // The goal of 1.5 lies above the clamp at 1, so the hold completes instead of only approaching
  // 1: from 0 it gets there after about 0.22 s. After a long flight it also stays full for about
  // 0.08 s past landing, while the value falls from 1.5 to 1.
  stuntModeRotation = Lerp(stuntModeRotation, bike.isAirborne ? 1.5f : 0.0f, 5.0f * dt);
  const float holdRotation = Clamp01(stuntModeRotation);
  const float push = bodyDampingProperties.impactIntensity;
  PoseChest(bike, e, holdRotation, push);
  PoseHip(bike, e, holdRotation, push);
  PoseHead(bike, dt, push);
  PoseFeet(bike);
  RaiseHipBobOnClimbs(e);
  StepBunnyHopCounterweight(bike, dt);
}

void ProceduralIKHandler::SetConstraintWeights(const BicycleReading& bike, float speed) {
  // Constraint weights: follow the pick-up speed (head: the forward speed).
  if (chestRange) chestRange->SetWeight(Clamp(bike.pickUpSpeed, chestIKRange.x, chestIKRange.y));
  if (hipRange) hipRange->SetWeight(Clamp(bike.pickUpSpeed, hipIKRange.x, hipIKRange.y));
  if (headRange) headRange->SetWeight(Clamp(speed, headIKRange.x, headIKRange.y));
}

// randomTime starts at 0, so the first step with time passing draws a target at once. That makes
// returnToOrg 1, an odd count, which picks rest; the second draw picks a noise value. With noise
// switched off, animatedNoise keeps its last value.
void ProceduralIKHandler::StepIdleNoise(float dt) {
  // Idle noise: the target alternates between rest (0) and a value in ±range/2.
  if (noiseProperties.useNoise) {
    animatedNoise = Lerp(animatedNoise, perlinNoise, 5.0f * dt);
    snapTime += dt;
    if (snapTime > randomTime) {
      // A speedScale of 2 gives holds of 0.5 to 1.1 s. At 0.5 the quotient is 2, above 1.1, so
      // fmin and fmax reorder the bounds to 1.1 and 2 s.
      const float shortest = noiseProperties.speedScale > 0.0f ? 1.0f / noiseProperties.speedScale : 1.1f;
      randomTime = platform::Random::Range(std::fmin(shortest, 1.1f), std::fmax(shortest, 1.1f));
      returnToOrg += 1;
      if (returnToOrg % 2 != 0) {
        perlinNoise = 0.0f;
      } else {
        // Subtracting half the range centres the noise on zero: with a range of 0.2, a sample of
        // 0.8 gives 0.16 - 0.1 = 0.06.
        perlinNoise =
            noiseProperties.noiseRange * platform::PerlinNoise(10.0f * platform::Time::time(), 0.0f) -
            0.5f * noiseProperties.noiseRange;
      }
      snapTime = 0.0f;
    }
  }
}

void ProceduralIKHandler::DampBody(const BicycleReading& bike, float dt) {
  const BodyDampingProperties& bd = bodyDampingProperties;
  // Suspension sink (limited to ±5 mm) and the smoothed impact push.
  if (bd.useBodyDamping) {
    yCurrentPosChest = bike.lowerForkHeight;
    // Positive for a drop, negative for a rise. Heights are in world space, so the whole bicycle's
    // rise or fall counts along with the suspension's travel.
    yDampChestCurrent = yLastPosChest - yCurrentPosChest;
    yLastPosChest = yCurrentPosChest;
    // The clamp also tames the first frame, when the last height is still 0: a fork at 0.5 m reads
    // as a change of -0.5 m, yet the sink goes no lower than -0.005.
    yDampChest = Clamp(Lerp(yDampChest, yDampChestCurrent, dt * bd.chestDampTime), -0.005f, 0.005f);
    yCurrentPosHip = bike.rGearHeight;
    yDampHipCurrent = yLastPosHip - yCurrentPosHip;
    yLastPosHip = yCurrentPosHip;
    yDampHip = Clamp(Lerp(yDampHip, yDampHipCurrent, dt * bd.hipDampTime), -0.005f, 0.005f);
    // The velocity member is the smoothing's own rate, not the bicycle's speed, and has to persist
    // between frames.
    impact = platform::SmoothDamp(impact, -0.1f * bike.deceleration, velocity, bd.impactDamping,
                                  platform::kInfinity, dt);
    impactDirection = transform().InverseTransformDirection(impact);
  }
}

void ProceduralIKHandler::ReadAttitude(platform::Vector3 e) {
  // Attitude of the frame, signed (roll and pitch in (-180, 180]).
  turnAngleZ = Signed(e.z);
  distanceToAlignmentZ = 1.2f * TanDeg(turnAngleZ);
  turnAngleX = Signed(e.x);
  // A pitch of 20 degrees gives 0.1 * 0.364 = 0.036. The clamp takes hold past about 84 degrees,
  // where the tangent exceeds 10 and would throw the torso far off a near-vertical bicycle.
  distanceToAlignmentX = Clamp(0.1f * TanDeg(turnAngleX), -1.0f, 1.0f);
}

void ProceduralIKHandler::PoseChest(const BicycleReading& bike, platform::Vector3 e, float holdRotation,
                                    float push) {
  const BodyDampingProperties& bd = bodyDampingProperties;
  // Chest: bob at twice the crank frequency, sway at the crank frequency.
  cVOsc = chestVerticalOscillation * bike.oscillationAmount * SinDeg(2.0f * bike.crankSpeed + 90.0f);
  // With the crank at 0 both sines are 1; at 180 degrees the bob is back at 1 while the sway is
  // -1. The factor 0.001 below turns a bob of 20 into a shift of 0.02.
  cHCOsc = bike.oscillationAmount * SinDeg(bike.crankSpeed + 90.0f) * chestHorizontalCounterRotation;
  if (platform::GameObject* chest = chestIKTarget.get()) {
    platform::Transform& t = chest->transform();
    // In the z term Clamp01 lets the sink push one way only: with a gain of 10, a sink of -0.005
    // (rising fork) adds 0.05 and +0.005 adds nothing.
    t.SetLocalPosition(
        chestOffset + Vector3(distanceToAlignmentZ * centered * stuntModeBody - 0.001f * cHCOsc +
                                  0.05f * push * impactDirection.x,
                              bd.chestDampAmount * yDampChest - 0.001f * cVOsc - 0.01f * bike.bunnyHopAmount +
                                  0.2f * bunnyHopCounterWeight + 0.05f * push * impactDirection.y,
                              Clamp01(-bd.chestDampAmount * yDampChest) +
                                  stuntModeBody * distanceToAlignmentX + 0.05f * push * impactDirection.z));
    // Roll comes from the lean amount instead of e.z, so the torso doesn't copy the frame's roll.
    // The noise yaw shrinks with pick-up speed: for animatedNoise 0.01 it is 4.2 degrees at 0.1
    // and 1.5 degrees at 1.
    const platform::Quaternion rc = platform::rot(e.x + initialChestRotationX - yDampChest * bd.chestCurveIn +
                                                      bike.bunnyHopAmount - 15.0f * bunnyHopCounterWeight,
                                                  e.y + 300.0f * animatedNoise * (1.5f - bike.pickUpSpeed) -
                                                      0.1f * bike.cycleOscillation * chestMovementAggression,
                                                  bike.turnLeanAmount - bike.cycleOscillation);
    // At holdRotation 1 the current rotation is written back and rc has no effect.
    t.SetRotation(platform::Nlerp(rc, t.rotation(), holdRotation));
  }
}

void ProceduralIKHandler::PoseHip(const BicycleReading& bike, platform::Vector3 e, float holdRotation,
                                  float push) {
  const BodyDampingProperties& bd = bodyDampingProperties;
  // Hip: the noise turns it against the chest.
  hVOsc = hipVerticalOscillation * bike.oscillationAmount * SinDeg(2.0f * bike.crankSpeed + 90.0f);
  hHCOsc = bike.oscillationAmount * SinDeg(bike.crankSpeed + 90.0f) * hipHorizontalCounterRotation;
  if (platform::GameObject* hip = hipIKTarget.get()) {
    platform::Transform& t = hip->transform();
    // A bunny hop lowers the hip ten times as far as the chest, 0.1 against 0.01 per unit.
    t.SetLocalPosition(hipOffset +
                       Vector3(distanceToAlignmentZ * centered * stuntModeBody - 0.001f * hHCOsc +
                                   0.1f * push * impactDirection.x,
                               0.2f * bunnyHopCounterWeight + bd.hipDampAmount * yDampHip - 0.001f * hVOsc -
                                   0.1f * bike.bunnyHopAmount + 0.1f * push * impactDirection.y,
                               stuntModeBody * distanceToAlignmentX - 0.05f * bike.bunnyHopAmount +
                                   0.1f * push * impactDirection.z));
    const platform::Quaternion rh =
        platform::rot(e.x + initialHipRotationX - bike.bunnyHopAmount,
                      e.y - 300.0f * animatedNoise * (1.5f - bike.pickUpSpeed) - bike.bunnyHopAmount,
                      bike.turnLeanAmount + 0.1f * bike.cycleOscillation * hipMovementAggression);
    t.SetRotation(platform::Nlerp(rh, t.rotation(), holdRotation));
  }
}

void ProceduralIKHandler::PoseHead(const BicycleReading& bike, float dt, float push) {
  // Head offset from the frame's velocity during free-style air time.
  if (bike.isAirborne && bike.freestyle) {
    // Taken unsmoothed in the air; the other branch eases it back to zero, so the head doesn't
    // snap on landing.
    stuntModeHead = transform().InverseTransformDirection(bike.velocity);
  } else {
    stuntModeHead = Vector3(Lerp(stuntModeHead.x, 0.0f, 10.0f * dt), Lerp(stuntModeHead.y, 0.0f, 10.0f * dt),
                            Lerp(stuntModeHead.z, 0.0f, 10.0f * dt));
  }

  // Wheelie lean-back: only above 100 of wheelie power.
  if (bike.wheelieInput && bike.wheeliePower > 100.0f) {
    // Builds to full in 0.5 s and fades in 1 s.
    wheelieFactor = Clamp01(wheelieFactor + 2.0f * dt);
  } else {
    wheelieFactor = Clamp01(wheelieFactor - dt);
  }

  // Head: the noise, the speed, the lean, the hop and the wheelie move its target.
  if (platform::GameObject* head = headIKTarget.get()) {
    // The head aims at this target, so moving it turns the gaze. The term 1 - 1.5 * pickUpSpeed
    // falls from 0.85 at 0.1 to -0.5 at 1, lowering the gaze as the ride picks up.
    head->transform().SetLocalPosition(
        headOffset + Vector3(stuntModeHead.x + animatedNoise * bike.pickUpSpeed + 1.5f * bike.customLeanAxis +
                                 0.5f * push * impactDirection.x,
                             animatedNoise + 1.0f - 1.5f * bike.pickUpSpeed - 0.5f * bike.bunnyHopAmount +
                                 1.5f * bunnyHopCounterWeight + 0.5f * push * impactDirection.y,
                             3.0f * animatedNoise + stuntModeHead.z - 3.0f * wheelieFactor +
                                 0.5f * push * impactDirection.z));
  }
}

void ProceduralIKHandler::PoseFeet(const BicycleReading& bike) {
  // Feet: pitch together with the frame's oscillation.
  if (platform::GameObject* left = leftFootIKTarget.get()) {
    // Starts from the recorded angles, since subtracting the oscillation from the live rotation
    // would add up over frames.
    const Vector3 f = initialLeftFootEuler;
    left->transform().SetLocalRotation(platform::rot(f.x - bike.cycleOscillation, f.y, f.z));
  }
  if (platform::GameObject* right = rightFootIKTarget.get()) {
    const Vector3 f = initialRightFootEuler;
    right->transform().SetLocalRotation(platform::rot(f.x - bike.cycleOscillation, f.y, f.z));
  }
}

// With a starting bob of 20, a pitch of 350 wraps to -10 and gives 30, the ceiling; a pitch of 10
// would give 10 and is held at 20.
void ProceduralIKHandler::RaiseHipBobOnClimbs(platform::Vector3 e) {
  // Hip bob on climbs: nose-up raises the hip bob up to 1.5 times; nose-down never lowers it.
  xCycleAngle = platform::Repeat(e.x + 180.0f, 360.0f) - 180.0f;
  hipVerticalOscillation = Clamp(initialHipVerticalOscillation - xCycleAngle, initialHipVerticalOscillation,
                                 1.5f * initialHipVerticalOscillation);
}

void ProceduralIKHandler::StepBunnyHopCounterweight(const BicycleReading& bike, float dt) {
  // Bunny-hop counterweight: up at 7/s for about 1/7 s after a release, then down at 1.2/s.
  if (bike.bunnyHopInputState == -1 && !bike.isAirborne) {
    delayBunnyHopCounterWeight = 1.0f;
  } else {
    delayBunnyHopCounterWeight = Clamp01(delayBunnyHopCounterWeight - 7.0f * dt);
  }
  // With 0.02 s steps the counterweight gains 0.14 per frame from the release frame on and reaches
  // 1 on the eighth. The delay hits 0 on the ninth, and the fall from 1 takes about 0.83 s.
  const float rate = delayBunnyHopCounterWeight > 0.0f ? 7.0f : -1.2f;
  bunnyHopCounterWeight = Clamp01(bunnyHopCounterWeight + rate * dt);
}

}  // namespace cranked
