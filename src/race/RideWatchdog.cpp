#include "race/RideWatchdog.h"

#include <string>

#include "bicycle/BicycleController.h"
#include "bicycle/BicycleStatus.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/TouchInput.h"
#include "race/GameManager.h"
#include "race/TimeManager.h"
#include "race/TrackPath.h"

namespace cranked {

bool RideWatchdog::Watching() const {
  const GameManager* gm = GameManager::instance.get();
  const TimeManager* clock = TimeManager::Instance.get();
  if (!gm || !clock || !clock->_timeStart || gm->_isGameCompleted || !gm->_currentCycle) return false;
  const BicycleController& bike = *gm->_currentCycle;
  if (bike.wayPointSystem.recordingState == RecordingState::Playback) return false;
  const auto* status = bike.gameObject().GetComponent<BicycleStatus>();
  return status && !status->dislodged && status->onBike;
}

void RideWatchdog::Clear() {
  offArea_ = 0.0f;
  stuck_ = 0.0f;
  wayMark_ = progress_.along();
}

void RideWatchdog::Moved() {
  if (GameManager* gm = GameManager::instance.get(); gm && gm->_currentCycle)
    progress_.Follow(gm->_currentCycle->transform().position());
  Clear();
  armed_ = false;
}

void RideWatchdog::RestoreCounts(const Counts& c) {
  progress_ = c.progress;
  offArea_ = c.offArea;
  stuck_ = c.stuck;
  wayMark_ = c.wayMark;
  armed_ = c.armed;
  watched_ = c.watched;
}

void RideWatchdog::Reset() {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  const char* why = offArea_ >= kOffAreaSeconds ? "off the riding area" : "no way made";
  const float at = progress_.along();
  if (!gm->BackToCheckpoint()) return;
  // With no respawn left the bicycle stays where it is and the rider is thrown, as in any
  // fall; the out-of-respawns offer follows. The line says which, so a throw is not read as
  // a move.
  const auto* status =
      gm->_currentCycle ? gm->_currentCycle->gameObject().GetComponent<BicycleStatus>() : nullptr;
  const bool thrown = status && status->dislodged;
  platform::Log::Info(std::string("RideWatchdog: ") +
                      (thrown ? "no respawn left, the rider is thrown, " : "back to the checkpoint, ") + why +
                      " at " + std::to_string(static_cast<int>(at)) + " m");
  ++resets_;
  if (gm->_currentCycle) progress_.Follow(gm->_currentCycle->transform().position());
  Clear();
  armed_ = false;
}

void RideWatchdog::Update() {
  GameManager* gm = GameManager::instance.get();
  if (!gm || !gm->_currentCycle) return;
  const BicycleController& bike = *gm->_currentCycle;
  if (!path_) {
    path_ = gameObject().world().FindObjectOfType<TrackPath>();
    if (path_) progress_ = RideProgress(*path_);
  }
  progress_.Follow(bike.transform().position());
  if (platform::Time::timeScale() == 0.0f) return;  // paused: the counts wait
  if (!Watching()) {
    // A fall starts afresh: its respawn is a new start, not the same stop.
    const auto* status = bike.gameObject().GetComponent<BicycleStatus>();
    if (status && status->dislodged) armed_ = true;
    Clear();
    watched_ = false;
    return;
  }
  // A respawn put the bicycle back behind where it fell: its way is counted from here.
  if (!watched_) Clear();
  watched_ = true;

  if (platform::TouchInput::GetButtonDown("BackToCheckpoint")) {
    if (gm->BackToCheckpoint()) {
      progress_.Follow(gm->_currentCycle->transform().position());
      Clear();
    }
    return;
  }
  if (!progress_.hasPath()) return;

  const float along = progress_.along();
  if (!armed_) {
    if (!progress_.onArea() || along <= wayMark_ + kWay) return;
    armed_ = true;
    Clear();
  }
  const float dt = platform::Time::deltaTime();
  offArea_ = progress_.onArea() ? 0.0f : offArea_ + dt;
  // The count runs while the rider pedals forward and holds while they do not; only making
  // way past the mark clears it, so backing off and pushing into the same spot again is no
  // way out (the mark never drops back).
  if (along > wayMark_ + kWay) {
    stuck_ = 0.0f;
    wayMark_ = along;
  } else if (bike.rawCustomAccelerationAxis > 0.0f) {
    stuck_ += dt;
  }
  if (offArea_ >= kOffAreaSeconds || stuck_ >= kStuckSeconds) Reset();
}

}  // namespace cranked
