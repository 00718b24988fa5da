/*
 * Turns the ride under way into timed samples, splits and events and offers the result to the
 * ghost library at the finish. Start names the track and loads its stored ghost; LateUpdate then
 * waits for the race clock, binds to the bicycle once and decides each frame whether a sample is
 * due. Events are found by comparing the game manager's counters and the rider's state with the
 * values seen last, so Bind has to set those baselines first.
 */
#include "race/RideRecorder.h"

#include <algorithm>
#include <cmath>

#include "bicycle/BicycleController.h"
#include "bicycle/BicycleStatus.h"
#include "bicycle/MobileButtonHandler.h"
#include "menu/LevelSelManager.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/system/ApplicationInfo.h"
#include "player/PrefKeys.h"
#include "race/AppController.h"
#include "race/GameManager.h"
#include "race/GhostLibrary.h"
#include "race/SectionPractice.h"
#include "race/TimeManager.h"

namespace cranked {

namespace {
constexpr float kInterval = 1.0f / GhostRide::kSampleRate;

// Packs an axis from -1 to 1 into a signed byte: 0.5 gives 63.5, stored as 64, and larger values
// stop at 127. NaN and infinities become 0 first, because clamp would let a NaN through to lround,
// which has no defined result for it.
std::int8_t Axis(float v) {
  return static_cast<std::int8_t>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, -1.0f, 1.0f) * 127.0f));
}
bool Held(const platform::Ref<MobileButtonHandler>& b) { return b && b->buttonPressed != 0; }

std::uint8_t Controls(const BicycleController& bike) {
  const MobileControls& m = bike.mobileControls;
  std::uint8_t c = 0;
  if (Held(m.forward) || bike.rawCustomAccelerationAxis > 0.0f) c |= GhostRide::kForward;
  if (Held(m.backward) || bike.rawCustomAccelerationAxis < 0.0f) c |= GhostRide::kBackward;
  // Where steering buttons exist they alone decide left and right; otherwise the axis has to pass
  // half its travel, so 0.4 sets neither bit.
  const bool buttons = m.left || m.right;
  if (buttons ? Held(m.left) : bike.customSteerAxis < -0.5f) c |= GhostRide::kLeft;
  if (buttons ? Held(m.right) : bike.customSteerAxis > 0.5f) c |= GhostRide::kRight;
  if (Held(m.sprint)) c |= GhostRide::kSprint;
  if (bike.bunnyHopInputState == 1) c |= GhostRide::kHop;
  if (bike.wheelieInput) c |= GhostRide::kWheelie;
  return c;
}
}  // namespace

std::string RideRecorder::TrackId() {
  if (AppController::SelectedMode != 0) return "stunt";
  return "career:" + std::to_string(LevelSelManager::levelNumber);
}

void RideRecorder::Awake() { instance = this; }

void RideRecorder::Start() {
  ride_.track = TrackId();
  // Read before this ride can replace it, so best() still returns the earlier ghost after Finish
  // has stored a new one.
  best_ = GhostLibrary::Of(gameObject().world()).Load(ride_.track);
}

void RideRecorder::Bind() {
  GameManager* gm = GameManager::instance.get();
  BicycleController* bike = gm ? gm->_currentCycle.get() : nullptr;
  if (!bike) return;
  bound_ = true;
  parts_ = GhostParts::Of(*bike, bike->_FollowObj.get());
  ride_.gameVersion = platform::ApplicationInfo::Version();
  ride_.bicycle = AppController::SelectedCycle;
  ride_.rider = AppController::SelectedCharacter;
  ride_.skin = platform::PreferenceStore::ReadInt(keys::kSelectedSkin);
  // At 15 samples a second this is 1800 * 15 + 64 = 27064 slots, with kMaxEvents more for the
  // samples that events force in between.
  const auto capacity = static_cast<std::size_t>(kMaxRideSeconds * GhostRide::kSampleRate) + 64;
  ride_.samples.reserve(capacity + GhostRide::kMaxEvents);
  ride_.events.reserve(GhostRide::kMaxEvents);
  ride_.splits.reserve(GhostRide::kMaxSplits);
  checkpoints_ = gm->checkpointsPassed;
  chances_ = gm->RespawnChances;
  nextSampleAt_ = 0.0f;
}

void RideRecorder::Take(float time, std::uint8_t extraState) {
  // The reserved capacity is the limit, so emplace_back below does not reallocate. Finish can call
  // this once more after an overflow, hence the flag around the warning.
  if (ride_.samples.size() == ride_.samples.capacity()) {
    if (!overflow_)
      platform::Log::Warning("the ride is longer than the recorder holds; no ghost is kept of it");
    overflow_ = true;
    return;
  }
  GameManager* gm = GameManager::instance.get();
  BicycleController* bike = gm ? gm->_currentCycle.get() : nullptr;
  GhostRide::Sample& s = ride_.samples.emplace_back();
  s.time = time;
  platform::AnimationSystem::Of(gameObject().world()).PoseRigs();  // the rider's bones as drawn
  parts_.Capture(s);
  if (bike) {
    s.steer = Axis(bike->customSteerAxis);
    s.lean = Axis(bike->customLeanAxis);
    s.controls = Controls(*bike);
    // The value wraps at 360 and is spread over 16 bits: 450 wraps to 90, stored as 16384.
    // Negative values count as 0.
    s.crank = static_cast<std::uint16_t>(
        std::lround(std::fmod(std::max(0.0f, bike->crankSpeed), 360.0f) / 360.0f * 65535.0f));
    if (bike->isAirborne) s.state |= GhostRide::kAirborne;
    if (auto* status = bike->gameObject().GetComponent<BicycleStatus>()) {
      if (status->dislodged) s.state |= GhostRide::kFallen;
      if (!status->onBike) s.state |= GhostRide::kOffBike;
    }
  }
  s.state |= extraState;
}

void RideRecorder::Finish(float time) {
  ended_ = true;
  if (ride_.events.size() < GhostRide::kMaxEvents)
    ride_.events.push_back({GhostRide::EventKind::Finish, time});
  // Sample times must keep rising, so a sample already taken at this time gives way to the
  // finishing pose.
  if (!ride_.samples.empty() && ride_.samples.back().time >= time) ride_.samples.pop_back();
  Take(time, 0);
  ride_.totalTime = time;
  // Tested after Take, since the finishing sample may itself be the one that finds the buffer
  // full.
  if (overflow_) return;
  saved_ = GhostLibrary::Of(gameObject().world()).Offer(ride_);
}

void RideRecorder::LateUpdate() {
  // Section practice is not the ride: the recording waits where the ride was set aside.
  if (ended_ || SectionPractice::Running()) return;
  TimeManager* clock = TimeManager::Instance.get();
  GameManager* gm = GameManager::instance.get();
  if (!clock || !gm) return;
  if (!bound_) {
    if (!clock->_timeStart) return;
    Bind();
    if (!bound_) return;
  }
  const float now = clock->_totalTime;
  if (gm->_isGameCompleted) {
    Finish(now);
    return;
  }
  // Comes after the finish test, so an overflowed ride is still closed by Finish and recording()
  // turns false.
  if (overflow_) return;
  std::uint8_t extra = 0;
  bool event = false;
  const auto note = [&](GhostRide::EventKind kind) {
    if (ride_.events.size() < GhostRide::kMaxEvents) ride_.events.push_back({kind, now});
    event = true;
  };
  // Each checkpoint gets its own split and event, even when the count rises by two within one
  // frame; both then carry the same time.
  while (checkpoints_ < gm->checkpointsPassed) {
    ++checkpoints_;
    if (ride_.splits.size() < GhostRide::kMaxSplits) ride_.splits.push_back(now);
    note(GhostRide::EventKind::Checkpoint);
  }
  BicycleController* bike = gm->_currentCycle.get();
  if (auto* status = bike ? bike->gameObject().GetComponent<BicycleStatus>() : nullptr) {
    if (status->dislodged && !fallen_) note(GhostRide::EventKind::Fall);
    fallen_ = status->dislodged;
  }
  if (gm->RespawnChances < chances_) {
    note(GhostRide::EventKind::Respawn);
    extra |= GhostRide::kCut;
  }
  chances_ = gm->RespawnChances;
  // One sample a frame at most: an event frame takes its sample even between the regular ones.
  if (!event && now < nextSampleAt_) return;
  if (!ride_.samples.empty() && ride_.samples.back().time >= now && !event) return;
  // An event at the time of the last sample replaces that sample. Its kCut bit is carried over, or
  // the mark of a respawn would be lost with it.
  if (!ride_.samples.empty() && ride_.samples.back().time >= now) {
    extra |= ride_.samples.back().state & GhostRide::kCut;
    ride_.samples.pop_back();
  }
  // The regular grid does not shift with events: a sample at 0.10 s leaves the next one due at
  // 0.133 s. After a long frame ending at 0.21 s the missed steps are skipped and the next is due
  // at 0.267 s.
  Take(now, extra);
  while (nextSampleAt_ <= now) nextSampleAt_ += kInterval;
}

}  // namespace cranked
