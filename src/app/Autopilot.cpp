#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "bicycle/BicycleController.h"
#include "bicycle/BicycleStatus.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "race/GameManager.h"
#include "race/GameUIManager.h"
#include "race/TimeManager.h"
#include "race/TrackPath.h"

namespace cranked {

using platform::Key;
using platform::Vector3;
using Action = platform::InputAction;

namespace {

// The pilot rides as a player does, through the first key bound to the action (the named
// button itself when the player left the action without a key).
void Press(platform::InputSystem& input, Action action, bool down) {
  const Key key = input.bindings().FirstKey(action);
  if (key != Key::None)
    input.SetKey(key, down);
  else
    input.HoldNamedButton(platform::InputBindings::ButtonName(action), down);
}
constexpr float kCruise = 0.92f;      // share of the bicycle's top speed on open track
constexpr float kHurdleSpeed = 7.0f;  // m/s: a hop clears a bar best around here
// The hop fires on letting go of Space after holding it (two frames charge it fully; holding
// longer only coasts, as the pedals do not drive while charging). Let go so the front wheel
// crosses the bar near the top of the hop: kHopLead seconds plus the wheel's reach ahead.
constexpr float kHopLead = 0.3f;     // s
constexpr float kFrontReach = 0.5f;  // m, front wheel ahead of the frame's origin
constexpr float kHopCharge = 0.12f;  // s of holding before letting go
constexpr float kWheelbase = 1.05f;  // metres, near enough for every shipped bicycle

float SignedYaw(Vector3 from, Vector3 to) {
  const float cross = from.z * to.x - from.x * to.z;  // +: `to` lies to the right
  const float dot = from.x * to.x + from.z * to.z;
  return std::atan2(cross, dot) * 180.0f / platform::kPi;
}
}  // namespace

void Autopilot::AttachTo(platform::World& world) {
  auto pilot = std::make_shared<Autopilot>();
  platform::InputSystem::Of(world).AddFeeder(
      [pilot](platform::InputSystem& input, float gameTime) { pilot->Step(input, gameTime); });
}

bool Autopilot::Find(platform::World& world) {
  if (!bike_) {
    bike_ = world.FindObjectOfType<BicycleController>();
    status_ = bike_ ? bike_->gameObject().GetComponent<BicycleStatus>() : nullptr;
    nearest_ = 0;
  }
  if (!path_) path_ = world.FindObjectOfType<TrackPath>();
  return bike_ && path_ && bike_->rb && !path_->samples.empty();
}

float Autopilot::TargetSpeed(float along, float topSpeed) const {
  float target = topSpeed * kCruise;
  for (const TrackPath::Marker& m : path_->markers) {
    const float ahead = m.distance - along;
    if (m.kind == TrackPath::Marker::Kind::Hurdle && ahead > -1.0f && ahead < 25.0f) {
      target = std::min(target, kHurdleSpeed);
    }
  }
  // Bends: the sharper the heading changes over the next stretch, the slower.
  const TrackPath::Sample here = path_->At(along);
  const TrackPath::Sample later = path_->At(along + 18.0f);
  const float turn = std::abs(SignedYaw(here.forward, later.forward));
  if (turn > 20.0f) target = std::min(target, std::max(6.0f, 8.5f - (turn - 20.0f) / 20.0f));
  return target;
}

void Autopilot::ReleaseKeys(platform::InputSystem& input) {
  if (steer_ != 0) Press(input, steer_ > 0 ? Action::SteerRight : Action::SteerLeft, false);
  if (throttle_ != 0) Press(input, throttle_ > 0 ? Action::Pedal : Action::Brake, false);
  steer_ = throttle_ = 0;
}

void Autopilot::Step(platform::InputSystem& input, float gameTime) {
  platform::World& world = platform::World::Current();
  if (!Find(world)) {
    ReleaseKeys(input);
    return;
  }
  if (WaitForStart(input)) return;
  if (WaitForRespawn(input, gameTime)) return;

  const Vector3 position = bike_->transform().position();
  const Vector3 velocity = bike_->rb->velocity();
  const float speed = std::hypot(velocity.x, velocity.z);
  nearest_ = path_->Nearest(position, nearest_);
  // Samples lie up to 2 m apart: project onto the nearest one's heading for a distance
  // that moves smoothly (the hop's timing needs it to a few centimetres).
  const TrackPath::Sample& near = path_->samples[nearest_];
  Vector3 fromNear = position - path_->WorldPosition(near);
  fromNear.y = 0.0f;
  const float along = std::max(0.0f, near.distance + glm::dot(fromNear, path_->WorldDirection(near.forward)));
  progress_ = std::max(progress_, along);

  const float dt = std::max(platform::Time::unscaledDeltaTime(), 1e-3f);
  const float error = Steer(input, position, velocity, speed, along, dt);
  Pace(input, speed, along, error, gameTime);
  HopHurdles(input, speed, along, dt);
}

bool Autopilot::WaitForStart(platform::InputSystem& input) {
  // In the gameplay scene the ride starts when the race clock runs: until then the pilot
  // taps the intro's skip key (Enter) once and waits through the countdown.
  if (skipHeld_) {
    input.SetKey(Key::Return, false);
    skipHeld_ = false;
  }
  if (const GameManager* gm = GameManager::instance.get(); gm && !gm->_isGameCompleted) {
    const TimeManager* clock = TimeManager::Instance.get();
    if (clock && !clock->_timeStart) {
      ReleaseKeys(input);
      const GameUIManager* hud = GameUIManager::Instance.get();
      if (!skipped_ && hud && hud->SkipButton && hud->SkipButton->ActiveInHierarchy()) {
        input.SetKey(Key::Return, true);
        skipHeld_ = skipped_ = true;
      }
      return true;
    }
  }
  return false;
}

bool Autopilot::WaitForRespawn(platform::InputSystem& input, float gameTime) {
  // Thrown off: wait for the respawn prompt, then press "Respawn" (a tap).
  if (respawnHeld_) {
    input.HoldNamedButton("Respawn", false);
    respawnHeld_ = false;
  }
  if (status_ && status_->dislodged) {
    ReleaseKeys(input);
    if (thrownSince_ < 0.0f) thrownSince_ = gameTime;
    if (gameTime - thrownSince_ > 2.5f) {
      input.HoldNamedButton("Respawn", true);
      respawnHeld_ = true;
      thrownSince_ = gameTime;  // try again later if the first tap was too early
    }
    return true;
  }
  thrownSince_ = -1.0f;
  return false;
}

float Autopilot::Steer(platform::InputSystem& input, Vector3 position, Vector3 velocity, float speed,
                       float along, float dt) {
  // Steering: pure pursuit of a point ahead on the line, a little farther at speed. The
  // wanted steer comes from the arc through that point; the keys are pulsed so the bicycle's
  // smoothed steer axis (it follows a held key at the bicycle's steerSensitivity per second
  // and springs back at its steerGravity) hovers at the wanted share instead of swinging
  // from lock to lock.
  const float lookAhead = std::clamp(speed * 0.9f, 4.0f, 12.0f);
  const Vector3 target = path_->WorldPosition(path_->At(along + lookAhead));
  Vector3 heading = bike_->transform().forward();
  heading.y = 0.0f;
  Vector3 toTarget = target - position;
  toTarget.y = 0.0f;
  const float error = SignedYaw(heading, toTarget);
  const float reach = std::max(glm::length(toTarget), 1.0f);
  const float curvature = 2.0f * std::sin(error * platform::kDeg2Rad) / reach;  // 1/m, + turns right
  const float wheelAngle = std::atan(curvature * kWheelbase) / platform::kDeg2Rad;
  const float lock = std::max(bike_->steerAngle.Evaluate(glm::length(velocity)), 1.0f);
  const float wantedAxis = std::clamp(wheelAngle / lock, -1.0f, 1.0f);
  const float axis = bike_->customSteerAxis;
  auto next = [&](int key) {
    if (key != 0)
      return std::clamp(axis + static_cast<float>(key) * bike_->steerSensitivity * dt, -1.0f, 1.0f);
    return std::copysign(std::max(std::abs(axis) - bike_->steerGravity * dt, 0.0f), axis);
  };
  int steer = 0;
  for (int key : {-1, 1}) {
    if (std::abs(next(key) - wantedAxis) < std::abs(next(steer) - wantedAxis) - 1e-4f) steer = key;
  }
  if (steer != steer_) {
    if (steer_ != 0) Press(input, steer_ > 0 ? Action::SteerRight : Action::SteerLeft, false);
    if (steer != 0) Press(input, steer > 0 ? Action::SteerRight : Action::SteerLeft, true);
    steer_ = steer;
  }
  return error;
}

void Autopilot::Pace(platform::InputSystem& input, float speed, float along, float headingError,
                     float gameTime) {
  // Pace: pedal below the target, coast a little above it, brake well above it.
  // Far off its heading (thrown off line by a landing), slow down: steering has more
  // authority the slower the bicycle goes.
  float wanted = TargetSpeed(along, bike_->topSpeed);
  if (std::abs(headingError) > 20.0f)
    wanted = std::min(wanted, std::max(3.5f, 9.0f - 0.15f * (std::abs(headingError) - 20.0f)));
  int throttle = speed < wanted - 0.3f ? 1 : speed > wanted + 2.5f ? -1 : 0;
  // Stuck against something (a track edge after running wide): back off for a moment,
  // then try again.
  if (throttle > 0 && speed < 0.6f) {
    if (slowSince_ < 0.0f) slowSince_ = gameTime;
    if (gameTime - slowSince_ > 2.0f) {
      backingUntil_ = gameTime + 1.5f;
      slowSince_ = -1.0f;
    }
  } else {
    slowSince_ = -1.0f;
  }
  if (gameTime < backingUntil_) throttle = -1;
  if (throttle != throttle_) {
    if (throttle_ != 0) Press(input, throttle_ > 0 ? Action::Pedal : Action::Brake, false);
    if (throttle != 0) Press(input, throttle > 0 ? Action::Pedal : Action::Brake, true);
    throttle_ = throttle;
  }
  const bool sprint = wanted > bike_->topSpeed * bike_->relaxedSpeed;
  if (sprint != sprint_) {
    Press(input, Action::Sprint, sprint);
    sprint_ = sprint;
  }
}

void Autopilot::HopHurdles(platform::InputSystem& input, float speed, float along, float dt) {
  // Hurdles: charge the hop on the approach and let go just before the bar.
  bool hop = false;
  for (const TrackPath::Marker& m : path_->markers) {
    if (m.kind != TrackPath::Marker::Kind::Hurdle) continue;
    const float ahead = m.distance - along;
    // Frames longer than the usual 1/60 s let go half a frame's travel early, so that on
    // average the hop still leaves at the right spot rather than up to a frame late.
    const float releaseAt = kFrontReach + kHopLead * speed + 0.5f * speed * std::max(dt - 1.0f / 60.0f, 0.0f);
    // The charging window is at least one frame's travel, so a long frame cannot skip it.
    const float charge = std::max(kHopCharge * std::max(speed, 3.0f), speed * dt);
    if (ahead < releaseAt + charge && ahead > releaseAt) hop = true;
  }
  if (hop != hopHeld_) {
    Press(input, Action::Hop, hop);
    hopHeld_ = hop;
  }
}

}  // namespace cranked
