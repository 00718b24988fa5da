#include "bicycle/BicycleController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "bicycle/MobileButtonHandler.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/TouchInput.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PreferenceStore.h"
#include "player/PrefKeys.h"
#include "race/DriverController.h"
#include "race/GameManager.h"

namespace cranked {

using platform::Clamp;
using platform::Clamp01;
using platform::eul;
using platform::ForceMode;
using platform::kDeg2Rad;
using platform::Lerp;
using platform::Quaternion;
using platform::rot;
using platform::Vector3;

namespace {

bool PerformStunt() {
  const GameManager* gm = GameManager::instance.get();
  return gm && gm->_performStunt;
}

// The shared smoothing rule: toward a held value at sensitivity·|v| per second, back to 0 at
// gravity per second, on unscaled frame time (so it still moves while the game is paused).
float Smooth(float v, float& axis, float sensitivity, float gravity, bool isRaw) {
  const float d = platform::Time::unscaledDeltaTime();
  if (isRaw) {
    axis = v;
  } else if (v != 0.0f) {
    axis = Clamp(axis + v * sensitivity * d, -1.0f, 1.0f);
  } else {
    const float sign = axis >= 0.0f ? 1.0f : -1.0f;
    axis = sign * Clamp01(std::fabs(axis) - d * gravity);
  }
  return axis;
}

// Brings the body's attitude to `target` within this step without teleporting it: the
// angular velocity about the correction's axis is replaced by angle/dt. Teleporting the
// frame while keeping its spin lets a roll rate build up (the frame leans out of turns);
// a servo also leaves the jointed wheels where the solver put them.
void ServoRotation(platform::Rigidbody& body, Quaternion current, Quaternion target, float dt) {
  Quaternion delta = target * glm::inverse(current);
  if (delta.w < 0.0f) delta = -delta;
  const Vector3 v(delta.x, delta.y, delta.z);
  const float sinHalf = glm::length(v);
  Vector3 w = body.angularVelocity();
  if (sinHalf < 1e-7f) return;
  const Vector3 axis = v / sinHalf;
  const float angle = 2.0f * std::atan2(sinHalf, delta.w);  // radians, [0, pi]
  w -= axis * glm::dot(w, axis);
  w += axis * (angle / dt);
  body.SetAngularVelocity(w);
}

}  // namespace

// ---------------------------------------------------------------- waking and first frame

void BicycleController::Awake() {
  struct Slot {
    const char* name;
    platform::Ref<MobileButtonHandler>* slot;
  };
  const Slot slots[] = {{"Forward", &mobileControls.forward}, {"Backward", &mobileControls.backward},
                        {"Left", &mobileControls.left},       {"Right", &mobileControls.right},
                        {"Sprint", &mobileControls.sprint},   {"BHop", &mobileControls.bHop},
                        {"Wheelie", &mobileControls.wheelie}};
  for (const Slot& s : slots) {
    platform::GameObject* go = platform::GameObject::Find(s.name);
    *s.slot = go ? go->GetComponent<MobileButtonHandler>() : nullptr;
  }
  Level();
}

void BicycleController::Level() {
  const Vector3 e = eul(transform().rotation());
  transform().SetRotation(rot(0.0f, e.y, 0.0f));
}

std::int32_t BicycleController::StoredBalanceAssist() {
  const std::int32_t stored = platform::PreferenceStore::ReadInt(keys::kBalanceAssist, 0);
  if (stored >= 0 && stored <= kBalanceAssistSteps) return stored;
  const std::int32_t fixed = std::clamp(stored, 0, kBalanceAssistSteps);
  platform::Log::Warning("settings: stored \"" + std::string(keys::kBalanceAssist) + "\" " +
                         std::to_string(stored) + " is outside 0 to 3, using " + std::to_string(fixed));
  platform::PreferenceStore::WriteInt(keys::kBalanceAssist, fixed);
  return fixed;
}

void BicycleController::Start() {
  sprint = true;
  balanceAssist = StoredBalanceAssist();
  rb = gameObject().GetComponent<platform::Rigidbody>();
  if (rb) rb->maxAngularVelocity = platform::Rigidbody::kUnlimited;
  fWheelRb = fPhysicsWheel ? fPhysicsWheel->GetComponent<platform::Rigidbody>() : nullptr;
  rWheelRb = rPhysicsWheel ? rPhysicsWheel->GetComponent<platform::Rigidbody>() : nullptr;
  if (fWheelRb) fWheelRb->maxAngularVelocity = platform::Rigidbody::kUnlimited;
  if (rWheelRb) rWheelRb->maxAngularVelocity = platform::Rigidbody::kUnlimited;
  currentTopSpeed = topSpeed;
  if (cycleGeometry.handles) initialHandlesRotation = cycleGeometry.handles->transform().localRotation();
  if (cycleGeometry.lowerFork)
    initialLowerForkLocalRotaion = cycleGeometry.lowerFork->transform().localRotation();
  fPhysicsWheelConfigJoint =
      fPhysicsWheel ? fPhysicsWheel->GetComponent<platform::ConfigurableJoint>() : nullptr;
  rPhysicsWheelConfigJoint =
      rPhysicsWheel ? rPhysicsWheel->GetComponent<platform::ConfigurableJoint>() : nullptr;
  if (wayPointSystem.recordingState != RecordingState::DoNothing && wayPointSystem.frameIncrement <= 0)
    platform::Log::Warning("BicycleController on " + gameObject().name() +
                           ": wayPointSystem.frameIncrement must be positive to record or play back; "
                           "nothing is recorded or played");
  if (wayPointSystem.recordingState != RecordingState::Playback) {
    wayPointSystem.bicyclePositionTransform.clear();
    wayPointSystem.bicycleRotationTransform.clear();
    wayPointSystem.movementInstructionSet.clear();
    wayPointSystem.sprintInstructionSet.clear();
    wayPointSystem.bHopInstructionSet.clear();
  }
}

// ---------------------------------------------------------------- input

float BicycleController::CustomInput(const char* name, float& axis, float sensitivity, float gravity,
                                     bool isRaw) {
  return Smooth(platform::Input::GetAxisRaw(name), axis, sensitivity, gravity, isRaw);
}

float BicycleController::MobileInput(float instruction, float& axis, float sensitivity, float gravity,
                                     bool isRaw) {
  return Smooth(2.0f * instruction, axis, sensitivity, gravity, isRaw);
}

float BicycleController::WayPointInput(float instruction, float& axis, float sensitivity, float gravity,
                                       bool isRaw) {
  return Smooth(instruction, axis, sensitivity, gravity, isRaw);
}

namespace {
template <typename F>
void ForEachPart(const CycleGeometry& g, F&& f) {
  for (const platform::Ref<platform::GameObject>* part :
       {&g.handles, &g.lowerFork, &g.fWheelVisual, &g.RWheel, &g.crank, &g.lPedal, &g.rPedal, &g.fGear,
        &g.rGear})
    f(part->get());
}
template <typename F>
void ForEachButton(const MobileControls& m, F&& f) {
  for (const platform::Ref<MobileButtonHandler>* b :
       {&m.forward, &m.backward, &m.right, &m.left, &m.sprint, &m.bHop, &m.wheelie})
    f(b->get());
}
}  // namespace

// The fields a RideState shares with the bicycle, by name, from one to the other.
template <typename From, typename To>
void BicycleController::CopyRideState(const From& from, To& to) {
  to.isReversing = from.isReversing;
  to.isAirborne = from.isAirborne;
  to.stuntMode = from.stuntMode;
  to.cycleOscillation = from.cycleOscillation;
  to.crankSpeed = from.crankSpeed;
  to.crankCurrentQuat = from.crankCurrentQuat;
  to.crankLastQuat = from.crankLastQuat;
  to.restingCrank = from.restingCrank;
  to.turnLeanAmount = from.turnLeanAmount;
  to.customSteerAxis = from.customSteerAxis;
  to.customLeanAxis = from.customLeanAxis;
  to.customAccelerationAxis = from.customAccelerationAxis;
  to.rawCustomAccelerationAxis = from.rawCustomAccelerationAxis;
  to.wheelieInput = from.wheelieInput;
  to.wheeliePower = from.wheeliePower;
  to.wheelieToggle = from.wheelieToggle;
  to.bunnyHopInputState = from.bunnyHopInputState;
  to.currentTopSpeed = from.currentTopSpeed;
  to.pickUpSpeed = from.pickUpSpeed;
  to.groundConformity = from.groundConformity;
  to.inelasticCollision = from.inelasticCollision;
  to.lastVelocity = from.lastVelocity;
  to.deceleration = from.deceleration;
  to.lastDeceleration = from.lastDeceleration;
  to.bunnyHopAmount = from.bunnyHopAmount;
  to.oscillationSteerEffect = from.oscillationSteerEffect;
  to.xQuat = from.xQuat;
  to.zQuat = from.zQuat;
  to.hit = from.hit;
  to.sprint = from.sprint;
  to.groundZ = from.groundZ;
  to.impactFrames = from.impactFrames;
  to.isBunnyHopping = from.isBunnyHopping;
  to._randomNumDone = from._randomNumDone;
  to.LeftorRightFlipValue = from.LeftorRightFlipValue;
  to.FrontOrBAckFlipVAlue = from.FrontOrBAckFlipVAlue;
}

BicycleController::RideState BicycleController::SaveRideState() const {
  RideState s;
  CopyRideState(*this, s);
  s.enabled = enabled();
  s.prevBHopInput = mobileControls.prevBHopInput;
  ForEachPart(cycleGeometry, [&](const platform::GameObject* part) {
    RideState::Part p;
    if (part) {
      p.localPosition = part->transform().localPosition();
      p.localRotation = part->transform().localRotation();
    }
    s.parts.push_back(p);
  });
  ForEachButton(mobileControls,
                [&](const MobileButtonHandler* b) { s.buttons.push_back(b ? b->buttonPressed : 0); });
  return s;
}

void BicycleController::RestoreRideState(const RideState& s) {
  SetEnabled(s.enabled);
  CopyRideState(s, *this);
  mobileControls.prevBHopInput = s.prevBHopInput;
  std::size_t i = 0;
  ForEachPart(cycleGeometry, [&](platform::GameObject* part) {
    if (part && i < s.parts.size()) {
      part->transform().SetLocalPosition(s.parts[i].localPosition);
      part->transform().SetLocalRotation(s.parts[i].localRotation);
    }
    ++i;
  });
  i = 0;
  ForEachButton(mobileControls, [&](MobileButtonHandler* b) {
    if (b && b->toggle && i < s.buttons.size()) b->buttonPressed = s.buttons[i];
    ++i;
  });
}

void BicycleController::Update() {
  InputStep();
  BunnyHopStep();
}

void BicycleController::InputStep() {
  const std::uint64_t frame = platform::Time::frameCount();
  WayPointSystem& w = wayPointSystem;
  if (w.recordingState == RecordingState::Playback) {
    if (w.frameIncrement <= 0) return;
    const std::size_t i = static_cast<std::size_t>(frame / static_cast<std::uint64_t>(w.frameIncrement));
    const std::size_t n = w.movementInstructionSet.size();
    if (n == 0 || i >= n - 1) return;  // recording exhausted: the fields keep their last values
    // The lists are parallel; a shorter one ends the playback too rather than read past it.
    if (i >= w.bicyclePositionTransform.size() || i >= w.bicycleRotationTransform.size() ||
        i >= w.sprintInstructionSet.size() || i >= w.bHopInstructionSet.size())
      return;
    const float t = platform::Time::deltaTime() * static_cast<float>(w.frameIncrement);
    auto& tr = transform();
    tr.SetPosition(platform::Lerp(tr.position(), w.bicyclePositionTransform[i], t));
    tr.SetRotation(platform::Nlerp(tr.rotation(), w.bicycleRotationTransform[i], t));
    const glm::ivec2 m = w.movementInstructionSet[i];
    WayPointInput(static_cast<float>(m.x), customSteerAxis, 5.0f, 5.0f, false);
    WayPointInput(static_cast<float>(m.y), customAccelerationAxis, 1.0f, 1.0f, false);
    WayPointInput(static_cast<float>(m.x), customLeanAxis, 1.0f, 1.0f, false);
    rawCustomAccelerationAxis = static_cast<float>(m.y);
    sprint = w.sprintInstructionSet[i];
    bunnyHopInputState = w.bHopInstructionSet[i];
    return;
  }

  MobileControls& mc = mobileControls;
  // Steering and lean follow one source a frame, so they ramp at one rate: the touch
  // buttons while a finger holds one that the keys do not (a key holds its button through
  // the button's shortcut, and has then moved the axes already), else the keys.
  const float keys = platform::Input::GetAxisRaw("Horizontal");
  const float h =
      mc.right && mc.left ? static_cast<float>(mc.right->buttonPressed + mc.left->buttonPressed) : 0.0f;
  if (h != 0.0f && h != keys) {
    MobileInput(h, customSteerAxis, steerSensitivity, steerGravity, false);
    MobileInput(h, customLeanAxis, 1.0f, 1.0f, false);
  } else {
    CustomInput("Horizontal", customSteerAxis, steerSensitivity, steerGravity, false);
    CustomInput("Horizontal", customLeanAxis, 1.0f, 1.0f, false);
  }
  CustomInput("Vertical", customAccelerationAxis, 1.0f, 1.0f, false);
  rawCustomAccelerationAxis = platform::Input::GetAxisRaw("Vertical");

  if (mc.forward && mc.backward) {
    const float v = static_cast<float>(mc.forward->buttonPressed + mc.backward->buttonPressed);
    MobileInput(v, customAccelerationAxis, 1.0f, 1.0f, false);
    rawCustomAccelerationAxis = 2.0f * v;
  }
  if (mc.sprint)
    sprint = mc.sprint->buttonPressed == 1;
  else
    sprint = platform::TouchInput::GetButton("Sprint");
  if (mc.wheelie) wheelieInput = mc.wheelie->buttonPressed == 1;
  if (mc.bHop) {
    const std::int32_t n = mc.bHop->buttonPressed;
    bunnyHopInputState = (mc.prevBHopInput == 1 && n == 0) ? -1 : n;
    mc.prevBHopInput = n;
  } else if (platform::TouchInput::GetButton("BHop")) {
    bunnyHopInputState = 1;
  } else {
    bunnyHopInputState = platform::TouchInput::GetButtonUp("BHop") ? -1 : 0;
  }

  if (w.recordingState == RecordingState::Record && w.frameIncrement > 0 &&
      frame % static_cast<std::uint64_t>(w.frameIncrement) == 0) {
    const Vector3 p = transform().position();
    auto round2 = [](float v) { return static_cast<float>(std::nearbyint(v * 100.0f)) * 0.01f; };
    w.bicyclePositionTransform.push_back({round2(p.x), round2(p.y), round2(p.z)});
    w.bicycleRotationTransform.push_back(transform().rotation());
    w.movementInstructionSet.push_back({static_cast<int>(platform::Input::GetAxisRaw("Horizontal")),
                                        static_cast<int>(platform::Input::GetAxisRaw("Vertical"))});
    w.sprintInstructionSet.push_back(sprint);
    w.bHopInstructionSet.push_back(bunnyHopInputState);
  }
}

// ---------------------------------------------------------------- bunny hop (per frame)

void BicycleController::BunnyHopStep() {
  const float dt = platform::Time::deltaTime();
  if (bunnyHopInputState == 1) {
    // Held: the charge is full. (Charging by 16 and then decaying by 8 x dt gives the same
    // 1 at any frame time under about 0.12 s, and nothing at all above 1/8 s, where a held
    // button would never hop.)
    isBunnyHopping = true;
    bunnyHopAmount = Clamp01(bunnyHopAmount + 16.0f);
    return;
  } else if (bunnyHopInputState == -1) {
    StartRoutine(BunnyHopReleaseCo());
    if (!isAirborne) {
      if (rb) rb->AddForce(transform().up() * bunnyHopAmount * bunnyHopStrength, ForceMode::VelocityChange);
      bunnyHopAmount = Clamp01(bunnyHopAmount);
      return;
    }
  }
  bunnyHopAmount = Clamp01(Lerp(bunnyHopAmount, 0.0f, 8.0f * dt));
}

platform::Routine BicycleController::BunnyHopReleaseCo() {
  co_await platform::Seconds{0.05f};
  isBunnyHopping = false;
  co_await platform::NextFrame{};
}

// ---------------------------------------------------------------- queries

float BicycleController::GroundConformity(bool toggle) {
  if (toggle) groundZ = eul(transform().rotation()).z;
  return groundZ;
}

void BicycleController::GetRandomStuntVAlue() {
  LeftorRightFlipValue = 0;
  FrontOrBAckFlipVAlue = 2;
  if (platform::Random::Range(0, 2) == 0) FrontOrBAckFlipVAlue = -2;
}

// ---------------------------------------------------------------- physics step

void BicycleController::FixedUpdate() { PhysicsStep(); }

void BicycleController::DriftDamping(platform::Rigidbody& wheel, platform::GameObject& wheelObject,
                                     platform::Vector2 friction) {
  const platform::Transform& t = wheelObject.transform();
  // Only ground within half a metre of the wheel's centre counts, so the ray need reach no
  // farther (a ray through the whole level costs many times more).
  if (!platform::Physics::Raycast(t.position(), Vector3(0.0f, -1.0f, 0.0f), 0.5f,
                                  platform::Physics::kDefaultRaycastLayers))
    return;
  Vector3 w = t.InverseTransformDirection(wheel.velocity());
  w.x *= Clamp01(1.0f / (friction.x + friction.y));
  wheel.SetVelocity(t.TransformDirection(w));
}

// What the pieces of one physics step share: the frame, the step's length and what was
// worked out at its start or by an earlier piece.
struct BicycleController::StepFrame {
  platform::Rigidbody& body;
  platform::Transform& tr;
  float dt;               // s
  float s;                // frame speed at the step's start, m/s
  bool stunt;             // a stunt asked for at the step's start
  float steer = 0.0f;     // front wheel heading from the steering, degrees
  bool grounded = false;  // neither airborne nor hopping when the drive acts

  // The frame's Euler angles, worked out again only if the frame has turned since (the
  // pieces turn its parts, not the frame itself).
  Quaternion anglesOf;
  Vector3 angles;
  Vector3 FrameAngles() {
    if (tr.rotation() != anglesOf) {
      anglesOf = tr.rotation();
      angles = eul(anglesOf);
    }
    return angles;
  }
};

void BicycleController::PhysicsStep() {
  if (!rb) return;
  platform::Rigidbody& body = *rb;
  platform::Transform& tr = transform();
  const float dt = platform::Time::fixedDeltaTime();
  const float s = glm::length(body.velocity());
  const bool stunt = PerformStunt();
  const Quaternion anglesOf = tr.rotation();
  StepFrame step{body, tr, dt, s, stunt, 0.0f, false, anglesOf, eul(anglesOf)};

  SteerFrontWheel(step);
  // Top speed: eases toward the sprint or relaxed target.
  const float target = sprint ? topSpeed : topSpeed * relaxedSpeed;
  currentTopSpeed = Lerp(currentTopSpeed, target, dt);
  DriveReverseAndBrake(step);
  PlaceCenterOfMass(body);
  TurnBarsAndFrontWheel(step);
  WindCrank(step);
  PlaceCrankPedalsAndGears();
  SwayAndLean(step);
  WheelFrictionAndDrift();
  DampHardLanding(dt);
  TestGroundAndStunts(step);
  ServoAttitude(step);
  WheelieAndAngularDrag(step);
}

// Front wheel heading: imposed every step; its spin lives on in its angular velocity.
void BicycleController::SteerFrontWheel(StepFrame& step) {
  const Vector3 e = step.angles;
  step.steer = customSteerAxis * steerAngle.Evaluate(step.s);
  if (fPhysicsWheel) {
    fPhysicsWheel->transform().SetRotation(rot(e.x, e.y + step.steer + oscillationSteerEffect, 0.0f));
    // Setting the axis re-takes the joint frames from this pose, so the joint keeps the
    // imposed heading instead of fighting it.
    if (fPhysicsWheelConfigJoint) fPhysicsWheelConfigJoint->SetAxis(Vector3(1.0f, 0.0f, 0.0f));
  }
}

// Drive, reverse push and brake.
void BicycleController::DriveReverseAndBrake(StepFrame& step) {
  platform::Rigidbody& body = step.body;
  platform::Transform& tr = step.tr;
  const float s = step.s;
  const Vector3 fwd = tr.forward();
  const bool grounded = !isAirborne && !isBunnyHopping;
  step.grounded = grounded;
  if (s < currentTopSpeed && rawCustomAccelerationAxis > 0.0f) {
    if (rWheelRb) rWheelRb->AddTorque(tr.right() * torque * customAccelerationAxis, ForceMode::Force);
    if (grounded) body.AddForce(fwd * accelerationCurve.Evaluate(customAccelerationAxis), ForceMode::Force);
  }
  if (s < reversingSpeed && rawCustomAccelerationAxis < 0.0f && grounded)
    body.AddForce(-fwd * accelerationCurve.Evaluate(customAccelerationAxis) * 0.5f, ForceMode::Force);
  const Vector3 L = tr.InverseTransformDirection(body.velocity());
  isReversing = L.z < 0.0f;
  if (rawCustomAccelerationAxis < 0.0f && L.z >= 0.0f && grounded)
    body.AddForce(-fwd * accelerationCurve.Evaluate(customAccelerationAxis) * 2.0f, ForceMode::Force);
}

// Centre of mass: the box's centre during stunts, the designer's offset otherwise.
void BicycleController::PlaceCenterOfMass(platform::Rigidbody& body) {
  if (stuntMode) {
    if (auto* box = gameObject().GetComponent<platform::BoxCollider>()) body.SetCenterOfMass(box->center());
  } else {
    body.SetCenterOfMass(centerOfMassOffset);
  }
}

void BicycleController::TurnBarsAndFrontWheel(StepFrame& step) {
  // Handlebar and fork: turned by the steering and the sway.
  const float a = step.steer + 5.0f * oscillationSteerEffect;
  if (cycleGeometry.handles)
    cycleGeometry.handles->transform().SetLocalRotation(rot(0.0f, a, 0.0f) * initialHandlesRotation);
  if (cycleGeometry.lowerFork)
    cycleGeometry.lowerFork->transform().SetLocalRotation(rot(0.0f, a, -customSteerAxis * axisAngle) *
                                                          initialLowerForkLocalRotaion);

  // Front visual wheel: steered and raked by its holder, spun like the rear wheel.
  const Vector3 e = step.FrameAngles();
  xQuat = std::sin(e.y * kDeg2Rad);
  zQuat = std::cos(e.y * kDeg2Rad);
  if (cycleGeometry.fWheelVisual) {
    const float k = -customSteerAxis * axisAngle;
    platform::Transform& holder = cycleGeometry.fWheelVisual->transform();
    holder.SetRotation(rot(xQuat * k, a, zQuat * k));
    if (holder.childCount() > 0 && cycleGeometry.RWheel)
      holder.GetChild(0)->SetLocalRotation(cycleGeometry.RWheel->transform().rotation());
  }
}

// Crank angle: follows the rear wheel while pedalling, else winds back to rest.
void BicycleController::WindCrank(const StepFrame& step) {
  if (cycleGeometry.RWheel) crankCurrentQuat = eul(cycleGeometry.RWheel->transform().rotation()).x;
  if (customAccelerationAxis > 0.0f && step.grounded) {
    const float d = platform::DeltaAngle(crankCurrentQuat, crankLastQuat);
    crankSpeed = std::fmod(
        crankSpeed + std::sqrt(customAccelerationAxis * std::fabs(d * pedalAdjustments.pedalingSpeed)),
        360.0f);
  } else {
    const float f = std::floor(crankSpeed);
    if (f > restingCrank)
      crankSpeed -= 6.0f;
    else if (f < restingCrank)
      crankSpeed = Lerp(crankSpeed, restingCrank, 5.0f * step.dt);
  }
  crankLastQuat = crankCurrentQuat;
}

// Crank, pedals and gears: placed from the crank angle.
void BicycleController::PlaceCrankPedalsAndGears() {
  if (cycleGeometry.crank) cycleGeometry.crank->transform().SetLocalRotation(rot(crankSpeed, 0.0f, 0.0f));
  const float r = pedalAdjustments.crankRadius;
  const float c = crankSpeed * kDeg2Rad;
  const float co = c + platform::kPi;
  if (cycleGeometry.lPedal) {
    const Vector3 o = pedalAdjustments.lPedalOffset;
    cycleGeometry.lPedal->transform().SetLocalPosition({o.x, r * std::cos(co) + o.y, r * std::sin(co) + o.z});
  }
  if (cycleGeometry.rPedal) {
    const Vector3 o = pedalAdjustments.rPedalOffset;
    cycleGeometry.rPedal->transform().SetLocalPosition({o.x, r * std::cos(c) + o.y, r * std::sin(c) + o.z});
  }
  if (cycleGeometry.fGear && cycleGeometry.crank)
    cycleGeometry.fGear->transform().SetRotation(cycleGeometry.crank->transform().rotation());
  if (cycleGeometry.rGear && rPhysicsWheel)
    cycleGeometry.rGear->transform().SetRotation(rPhysicsWheel->transform().rotation());
}

void BicycleController::SwayAndLean(const StepFrame& step) {
  const float s = step.s;
  const float dt = step.dt;
  // Pedalling vigour (pickUpSpeed): rises while sprinting or in the air, else falls.
  if ((s > 5.0f && sprint && !isReversing) || isAirborne || isBunnyHopping)
    pickUpSpeed += dt * _AccelerationSpeed;
  else
    pickUpSpeed -= dt * _AccelerationSpeed;
  pickUpSpeed = Clamp(pickUpSpeed, 0.1f, 1.0f);

  // Sway, turn lean and sway steering. At rest the speed ratios count as their cap.
  const float currentRatio = s > 0.0f ? Clamp(currentTopSpeed / s, 1.0f, 1.5f) : 1.5f;
  const float topRatio = s > 0.0f ? Clamp(topSpeed / s, 1.0f, 1.5f) : 1.5f;
  cycleOscillation =
      pickUpSpeed * oscillationAmount * currentRatio * std::sin(-(crankSpeed + 90.0f) * kDeg2Rad);
  turnLeanAmount = std::min(0.1f * s, 1.0f) * -leanCurve.Evaluate(customLeanAxis);
  oscillationSteerEffect =
      cycleOscillation * Clamp01(customAccelerationAxis) * oscillationAffectSteerRatio * topRatio;
}

void BicycleController::WheelFrictionAndDrift() {
  // Wheel friction: the materials take the designer's values.
  if (auto* m = wheelFrictionSettings.fPhysicMaterial) {
    m->staticFriction = wheelFrictionSettings.fFriction.x;
    m->dynamicFriction = wheelFrictionSettings.fFriction.y;
  }
  if (auto* m = wheelFrictionSettings.rPhysicMaterial) {
    m->staticFriction = wheelFrictionSettings.rFriction.x;
    m->dynamicFriction = wheelFrictionSettings.rFriction.y;
  }

  // Drift damping of each wheel's sideways velocity.
  if (fWheelRb && fPhysicsWheel) DriftDamping(*fWheelRb, *fPhysicsWheel, wheelFrictionSettings.fFriction);
  if (rWheelRb && rPhysicsWheel) DriftDamping(*rWheelRb, *rPhysicsWheel, wheelFrictionSettings.rFriction);
}

// Hard landing: a sharp upward change of the front wheel's velocity right after falling.
void BicycleController::DampHardLanding(float dt) {
  if (fWheelRb) {
    const Vector3 V = fWheelRb->velocity();
    deceleration = (V - lastVelocity) / dt;
    lastVelocity = V;
  }
  impactFrames = std::clamp(impactFrames - 1, 0, 15);
  if (deceleration.y > 200.0f && lastDeceleration.y < -1.0f) impactFrames = 30;
  lastDeceleration = deceleration;
  if (impactFrames >= 1 && inelasticCollision) {
    for (platform::Rigidbody* w : {fWheelRb.get(), rWheelRb.get()}) {
      if (!w) continue;
      Vector3 v = w->velocity();
      v.y = -std::fabs(v.y);
      w->SetVelocity(v);
    }
  }
}

// Ground test and air stunts.
void BicycleController::TestGroundAndStunts(const StepFrame& step) {
  platform::Rigidbody& body = step.body;
  platform::Transform& tr = step.tr;
  if (!platform::Physics::Raycast(tr.position() + Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), hit,
                                  platform::kInfinity, raycastLayer))
    return;
  const float h = hit.distance;
  if (h > 1.5f || impactFrames > 0) {
    isAirborne = true;
    restingCrank = 100.0f;
  } else if (isBunnyHopping) {
    restingCrank = 100.0f;
  } else {
    isAirborne = false;
    restingCrank = 10.0f;
  }
  if (h > airTimeSettings.heightThreshold && airTimeSettings.freestyle) {
    if (step.stunt) {
      if (!_randomNumDone) {
        _randomNumDone = true;
        GetRandomStuntVAlue();
        if (_dcontroll) _dcontroll->PlayCelebSound();
      }
      stuntMode = true;
      const float k = airTimeSettings.airTimeRotationSensitivity;
      body.AddTorque(Vector3(0.0f, 1.0f, 0.0f) * static_cast<float>(LeftorRightFlipValue) * 4.0f * k,
                     ForceMode::Impulse);
      body.AddTorque(tr.right() * static_cast<float>(FrontOrBAckFlipVAlue) * -3.0f * k, ForceMode::Impulse);
    }
  } else {
    _randomNumDone = false;
    stuntMode = false;
  }
}

// Attitude: toward upright with the turn lean and sway as roll (the balance assist
// quickens the pull).
void BicycleController::ServoAttitude(StepFrame& step) {
  platform::Rigidbody& body = step.body;
  const float dt = step.dt;
  const Vector3 e = step.FrameAngles();
  const float assist = 1.0f + 0.75f * static_cast<float>(std::clamp(balanceAssist, 0, kBalanceAssistSteps));
  const float z = turnLeanAmount + cycleOscillation + GroundConformity(groundConformity);
  const Quaternion current = step.tr.rotation();
  if (airTimeSettings.freestyle) {
    if ((!stuntMode && isAirborne) || !step.stunt) {
      // In the air the pitch is pulled toward level; on the ground the wheels set it and the
      // present pitch is held. Pulling a frame that stands on a climb toward level servos it
      // nose-down every step: it pivots on the front wheel and lifts the rear clear of the
      // slope, and with only the front sphere touching, the drive force pushing from behind
      // slews the bicycle round (60-120 degrees half-way up an 18 m ramp rising 3 m).
      const float pitch = isAirborne ? 0.0f : e.x;
      ServoRotation(
          body, current,
          platform::Nlerp(current, rot(pitch, e.y, z), dt * airTimeSettings.groundSnapSensitivity * assist),
          dt);
    } else if (!stuntMode && !isAirborne) {
      ServoRotation(body, current,
                    platform::Nlerp(current, rot(e.x, e.y, z),
                                    10.0f * dt * airTimeSettings.groundSnapSensitivity * assist),
                    dt);
    }
  } else {
    ServoRotation(body, current, rot(e.x, e.y, z), dt);
  }
}

// Wheelie and angular drag.
void BicycleController::WheelieAndAngularDrag(const StepFrame& step) {
  platform::Rigidbody& body = step.body;
  if (isAirborne) {
    body.angularDrag = 1.0f;
  } else if (wheelieInput && rawCustomAccelerationAxis > 0.0f) {
    body.angularDrag = 15.0f;
    wheeliePower = customAccelerationAxis * 150.0f * (wheelieToggle ? 1.0f : 0.0f);
    const Vector3 f = step.tr.forward();
    const Quaternion q = platform::FromToRotation(f, Vector3(f.x, 0.75f, f.z));
    body.AddTorque(Vector3(q.x, q.y, q.z) * wheeliePower, ForceMode::Acceleration);
  } else {
    body.angularDrag = 1.0f;
  }
}

}  // namespace cranked
