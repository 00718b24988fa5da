#include "race/TimeManager.h"

#include "menu/LevelSelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/prefs/PreferenceStore.h"
#include "player/PrefKeys.h"
#include "race/GameUIManager.h"

namespace cranked {

using platform::PreferenceStore;

namespace {
std::int32_t WholeSeconds(float seconds) { return seconds <= 0.0f ? 0 : static_cast<std::int32_t>(seconds); }
void SetText(const platform::Ref<platform::Label>& label, const std::string& text) {
  if (label) label->text = text;
}
void Show(const platform::Ref<platform::GameObject>& object) {
  if (object) object->SetActive(true);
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
  UpdateTime();
}

std::string TimeManager::PanelTime(float seconds) {
  const std::int32_t secs = WholeSeconds(seconds);
  return std::to_string(secs / 60) + ":" + std::to_string(secs % 60) + " sec";
}

std::string TimeManager::MinutesText(float seconds) {
  const std::int32_t secs = WholeSeconds(seconds);
  return (secs < 600 ? "0" : "") + std::to_string(secs / 60);
}

std::string TimeManager::SecondsText(float seconds) {
  const std::int32_t sec = WholeSeconds(seconds) % 60;
  return (sec < 10 ? "0" : "") + std::to_string(sec);
}

void TimeManager::UpdateTime() {
  const std::int32_t secs = WholeSeconds(_totalTime);
  s = secs % 60;
  m = secs / 60;
  SetText(mmText, MinutesText(_totalTime));
  SetText(ssText, SecondsText(_totalTime));
}

void TimeManager::SetLevelCompTime() {
  GameUIManager* hud = GameUIManager::Instance.get();
  const std::string text = PanelTime(_totalTime);
  if (hud) SetText(hud->LevelCompTime, text);
  const std::int32_t t = WholeSeconds(_totalTime);
  const int i = LevelSelManager::levelNumber - 1;
  const std::string intKey = keys::LevelIntTime(i);
  const bool first = !PreferenceStore::HasKey(intKey);
  if (!first && t >= PreferenceStore::ReadInt(intKey)) return;
  PreferenceStore::WriteString(keys::LevelTime(i), text);
  PreferenceStore::WriteInt(intKey, t);
  platform::Log::Info(text);
  if (!first && hud) Show(hud->_NewBestText);
}

void TimeManager::SetTimeTextOnFail() {
  if (GameUIManager* hud = GameUIManager::Instance.get()) SetText(hud->levelFailTime, PanelTime(_totalTime));
}

void TimeManager::SetTimeTextOfMegaMode() {
  GameUIManager* hud = GameUIManager::Instance.get();
  const std::string text = PanelTime(_totalTime);
  if (hud) SetText(hud->_megaStuntTime, text);
  if (PreferenceStore::ReadInt(keys::kMegaModeCompleted) != 1) return;
  const std::int32_t t = WholeSeconds(_totalTime);
  const bool first = !PreferenceStore::HasKey(keys::kMegaIntTime);
  if (!first && t >= PreferenceStore::ReadInt(keys::kMegaIntTime)) return;
  PreferenceStore::WriteString(keys::kMegaModeTime, text);
  PreferenceStore::WriteInt(keys::kMegaIntTime, t);
  platform::Log::Info(text);
  if (!first && hud) Show(hud->_newBestForMegaMode);
}

}  // namespace cranked
