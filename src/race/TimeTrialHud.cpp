/*
 * Compares the ride in progress with stored results and writes the differences to the HUD. Start
 * reads the track id and the previous best. Update then walks the recorder's new splits, passes
 * those the ghost also has to ShowSplit, and calls Finish once when the game is marked completed.
 * Differences are this ride minus the reference, so a negative one means faster.
 */
#include "race/TimeTrialHud.h"

#include <cstdlib>

#include "menu/LevelSelManager.h"
#include "platform/core/NullSafe.h"
#include "platform/core/Time.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Palette.h"
#include "platform/ui/Panel.h"
#include "player/PrefKeys.h"
#include "race/AppController.h"
#include "race/GameManager.h"
#include "race/LevelHandler.h"
#include "race/MegaStuntModeHandler.h"
#include "race/RaceTimeText.h"
#include "race/RideRecorder.h"
#include "race/TimeManager.h"

namespace cranked {

using platform::PreferenceStore;

namespace {

// The best time stored for the track, in milliseconds: the finer key, else an older save's
// whole seconds; -1 when the track was never finished.
std::int32_t StoredBestMs(bool stunt) {
  if (stunt) {
    // The completed flag is checked first: without it, stored stunt times are ignored.
    if (PreferenceStore::ReadInt(keys::kMegaModeCompleted) != 1) return -1;
    if (PreferenceStore::HasKey(keys::kMegaBestTimeMs))
      return PreferenceStore::ReadInt(keys::kMegaBestTimeMs);
    if (PreferenceStore::HasKey(keys::kMegaIntTime))
      return PreferenceStore::ReadInt(keys::kMegaIntTime) * 1000;
    return -1;
  }
  const int i = LevelSelManager::levelNumber - 1;
  if (PreferenceStore::HasKey(keys::bestTimeMs(i))) return PreferenceStore::ReadInt(keys::bestTimeMs(i));
  // A save holding 83 whole seconds comes back as 83000 ms.
  if (PreferenceStore::HasKey(keys::LevelIntTime(i)))
    return PreferenceStore::ReadInt(keys::LevelIntTime(i)) * 1000;
  return -1;
}

Medals::Times TrackMedals(bool stunt) {
  if (stunt) {
    if (MegaStuntModeHandler* t = MegaStuntModeHandler::Instance.get()) return t->medalTimes;
  } else if (LevelHandler* l = LevelHandler::Instance.get()) {
    return l->medalTimes;
  }
  return {};
}
}  // namespace

std::string TimeTrialHud::SignedTime(std::int32_t ms) {
  // The sign is written apart from the magnitude, and a difference of zero gets "+".
  return (ms < 0 ? "-" : "+") + RaceTimeText::HundredthsMs(std::abs(ms));
}

void TimeTrialHud::Awake() { instance = this; }

void TimeTrialHud::Start() {
  track_ = RideRecorder::TrackId();
  // Read before the finish, because TimeManager can overwrite the stored best then and the ride
  // would be compared with itself.
  previousBestMs_ = StoredBestMs(AppController::SelectedMode != 0);
  SetActive(splitPanel, false);
}

void TimeTrialHud::ShowSplit(std::int32_t ms) {
  lastSplitMs_ = ms;
  const bool faster = ms < 0;
  if (splitText) {
    splitText->text = SignedTime(ms);
    splitText->color = faster ? platform::palette::kFaster : platform::palette::kSlower;
  }
  SetActive(fasterArrow, faster);
  SetActive(slowerArrow, !faster);
  SetActive(splitPanel, true);
  // Restarts the full period, so a split that arrives while another is showing replaces it and
  // gets its whole time.
  splitLeft_ = kSplitSeconds;
}

void TimeTrialHud::Finish(float seconds) {
  finished_ = true;
  const bool stunt = AppController::SelectedMode != 0;
  const std::int32_t ms = RaceTimeText::Milliseconds(seconds);
  std::string best = "FIRST FINISH";
  if (previousBestMs_ >= 0) {
    // Subtracts in hundredths, then multiplies by 10 to give SignedTime milliseconds: 83450
    // against 84120 ms is 8345 - 8412 = -67, passed on as -670.
    best = "BEST " + RaceTimeText::HundredthsMs(previousBestMs_) + "  (" +
           SignedTime((RaceTimeText::HundredthsOf(ms) - RaceTimeText::HundredthsOf(previousBestMs_)) * 10) +
           ")";
  }
  medal_ = TrackMedals(stunt).For(seconds);
  Medals::Award(track_, medal_);
  const platform::Ref<platform::Label>& bestText = stunt ? megaBestText : compBestText;
  const platform::Ref<platform::GameObject>& badge = stunt ? megaMedal : compMedal;
  const platform::Ref<platform::Label>& medalText = stunt ? megaMedalText : compMedalText;
  if (bestText) bestText->text = best;
  if (medalText) medalText->text = Medals::Name(medal_);
  if (badge) {
    if (auto* panel = badge->GetComponent<platform::Panel>()) panel->color = Medals::Color(medal_);
    badge->SetActive(medal_ != Medals::kNone);
  }
}

void TimeTrialHud::Update() {
  if (splitLeft_ > 0.0f) {
    splitLeft_ -= platform::Time::deltaTime();
    if (splitLeft_ <= 0.0f) SetActive(splitPanel, false);
  }
  RideRecorder* recorder = RideRecorder::instance.get();
  GameManager* gm = GameManager::instance.get();
  if (!recorder || !gm) return;
  const auto& splits = recorder->ride().splits;
  // Takes every split recorded since the last pass. The index advances even without a ghost split
  // to compare with, so such a split is skipped, not retried. When several arrive together, the
  // last one compared stays on display.
  while (splitsSeen_ < splits.size()) {
    const std::size_t i = splitsSeen_++;
    const GhostRide* best = recorder->best();
    if (best && i < best->splits.size())
      ShowSplit(RaceTimeText::Milliseconds(splits[i]) - RaceTimeText::Milliseconds(best->splits[i]));
  }
  if (!finished_ && gm->_isGameCompleted) {
    // Without a clock, finished_ stays false and the attempt is repeated next frame.
    if (TimeManager* clock = TimeManager::Instance.get()) Finish(clock->_totalTime);
  }
}

}  // namespace cranked
