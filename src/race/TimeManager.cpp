#include "race/TimeManager.h"

#include <string>
#include <string_view>

#include "menu/LevelSelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/NullSafe.h"
#include "platform/core/Time.h"
#include "platform/prefs/PreferenceStore.h"
#include "player/PrefKeys.h"
#include "race/GameUIManager.h"
#include "race/RaceTimeText.h"

namespace cranked {

using platform::PreferenceStore;

namespace {
std::int32_t WholeSeconds(float seconds) { return seconds <= 0.0f ? 0 : static_cast<std::int32_t>(seconds); }

// Keeps `ms` (with its panel text) as the track's best when there is none yet or it beats the
// stored one to the hundredth. True when it replaced an earlier best (the badge's case).
bool StoreBest(std::int32_t ms, const std::string& text, std::string_view textKey, std::string_view intKey,
               std::string_view msKey) {
  const bool hasMs = PreferenceStore::HasKey(msKey);
  const bool first = !hasMs && !PreferenceStore::HasKey(intKey);
  if (!first) {
    // An older save knows its best only to the whole second: it stands for that second's start.
    const std::int64_t best = hasMs ? RaceTimeText::HundredthsOf(PreferenceStore::ReadInt(msKey))
                                    : std::int64_t{PreferenceStore::ReadInt(intKey)} * 100;
    if (RaceTimeText::HundredthsOf(ms) >= best) return false;
  }
  PreferenceStore::WriteString(textKey, text);
  PreferenceStore::WriteInt(intKey, ms / 1000);
  PreferenceStore::WriteInt(msKey, ms);
  platform::Log::Info(text);
  return !first;
}
}  // namespace

void TimeManager::Awake() {
  // A clock left over from an earlier scene gives way to this one.
  if (Instance && Instance.get() != this) platform::GameObject::Destroy(Instance->gameObject());
  Instance = this;
}

void TimeManager::Update() {
  if (!_timeStart) return;
  _totalTime += platform::Time::deltaTime();
  RemainingTime = _totalTime;
  // The clock shows tenths: its texts change ten times a second, not every frame.
  if (RaceTimeText::Milliseconds(_totalTime) / 100 == shownTenths_) return;
  UpdateTime();
}

void TimeManager::UpdateTime() {
  shownTenths_ = RaceTimeText::Milliseconds(_totalTime) / 100;
  const std::int32_t secs = WholeSeconds(_totalTime);
  s = secs % 60;
  m = secs / 60;
  SetText(mmText, RaceTimeText::ClockMinutes(_totalTime));
  SetText(ssText, RaceTimeText::ClockSeconds(_totalTime));
}

void TimeManager::SetLevelCompTime() {
  GameUIManager* hud = GameUIManager::Instance.get();
  const std::string text = RaceTimeText::Hundredths(_totalTime);
  if (hud) SetText(hud->LevelCompTime, text);
  const int i = LevelSelManager::levelNumber - 1;
  if (StoreBest(RaceTimeText::Milliseconds(_totalTime), text, keys::LevelTime(i), keys::LevelIntTime(i),
                keys::bestTimeMs(i)) &&
      hud)
    SetActive(hud->_NewBestText, true);
}

void TimeManager::SetTimeTextOnFail() {
  if (GameUIManager* hud = GameUIManager::Instance.get())
    SetText(hud->levelFailTime, RaceTimeText::Hundredths(_totalTime));
}

void TimeManager::SetTimeTextOfMegaMode() {
  GameUIManager* hud = GameUIManager::Instance.get();
  const std::string text = RaceTimeText::Hundredths(_totalTime);
  if (hud) SetText(hud->_megaStuntTime, text);
  if (PreferenceStore::ReadInt(keys::kMegaModeCompleted) != 1) return;
  if (StoreBest(RaceTimeText::Milliseconds(_totalTime), text, keys::kMegaModeTime, keys::kMegaIntTime,
                keys::kMegaBestTimeMs) &&
      hud)
    SetActive(hud->_newBestForMegaMode, true);
}

}  // namespace cranked
