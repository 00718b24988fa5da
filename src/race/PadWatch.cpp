/*
 * Turns changes in the ride's state into pad rumble and pauses the ride when a pad comes or goes.
 * Update compares the game's current values with those kept from the previous frame, so each event
 * is felt once and not on every frame it lasts.
 */
#include "race/PadWatch.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "bicycle/BicycleController.h"
#include "bicycle/BicycleStatus.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PreferenceStore.h"
#include "player/PrefKeys.h"
#include "race/GameManager.h"
#include "race/GameUIManager.h"
#include "race/TimeManager.h"

namespace cranked {

float PadWatch::StoredStrength() {
  const float stored = platform::PreferenceStore::ReadFloat(keys::kRumbleStrength, 1.0f);
  if (stored >= 0.0f && stored <= 1.0f) return stored;
  // std::clamp would hand NaN back unchanged, so it is replaced by full strength; a stored 1.7
  // becomes 1. Writing the result back keeps the warning from repeating at the next read.
  const float fixed = std::isnan(stored) ? 1.0f : std::clamp(stored, 0.0f, 1.0f);
  platform::Log::Warning("settings: stored \"" + std::string(keys::kRumbleStrength) + "\" " +
                         std::to_string(stored) + " is outside 0 to 1, using " + std::to_string(fixed));
  platform::PreferenceStore::WriteFloat(keys::kRumbleStrength, fixed);
  return fixed;
}

void PadWatch::Start() {
  platform::InputSystem& input = platform::InputSystem::Of(gameObject().world());
  input.rumbleStrength = StoredStrength();
  // Takes the present count as the baseline, so pads connected before the scene started do not
  // pause it.
  connectionChanges_ = input.padConnectionChanges();
}

void PadWatch::Update() {
  platform::InputSystem& input = platform::InputSystem::Of(gameObject().world());
  GameManager* gm = GameManager::instance.get();
  const TimeManager* clock = TimeManager::Instance.get();
  const bool riding =
      gm && !gm->_isGameCompleted && clock && clock->_timeStart && platform::Time::timeScale() > 0.0f;

  if (input.padConnectionChanges() != connectionChanges_) {
    // The change is taken note of even when no ride runs; otherwise it would pause the ride later,
    // once the clock starts.
    connectionChanges_ = input.padConnectionChanges();
    GameUIManager* hud = GameUIManager::Instance.get();
    if (riding && hud && hud->pausePanel && !hud->pausePanel->ActiveSelf()) hud->PauseBtn();
  }
  if (!gm) return;
  if (gm->checkpointsPassed > checkpoints_) input.Rumble(0.25f, 0.45f, 0.12f);
  // Copied even when the count drops, so that passing checkpoints again after a reset taps again.
  checkpoints_ = gm->checkpointsPassed;
  BicycleController* bike = gm->_currentCycle.get();
  if (!bike) return;
  const auto* status = bike->gameObject().GetComponent<BicycleStatus>();
  const bool thrown = status && status->dislodged;
  // Only the step from seated to thrown rumbles; thrown_ must be updated after this test.
  if (thrown && !thrown_) input.Rumble(1.0f, 0.8f, 0.45f);
  thrown_ = thrown;
  if (bike->isAirborne) {
    airSeconds_ += platform::Time::deltaTime();
  } else {
    // On the first grounded frame airSeconds_ still holds the whole flight. A thrown rider's
    // touchdown is left out, as the throw has its own rumble.
    if (airSeconds_ >= kLandingAirSeconds && !thrown) input.Rumble(0.6f, 0.3f, 0.18f);
    airSeconds_ = 0.0f;
  }
}

}  // namespace cranked
