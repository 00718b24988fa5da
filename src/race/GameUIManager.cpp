/*
 * Drives the ride's HUD: pausing, the respawn counter and prompts, the stunt track's progress, and
 * the closing of a ride that has run out of chances. Other code reaches it through Instance, and
 * the delayed parts run as routines. The longest path is the rewarded offer: ShowRespawnAdPanel
 * raises AdPanelShowed, then AdPanelkillCo counts down until watchAd ends it or the ride is failed
 * through GameManager, the wallet and the clock. watchAd is only read and cleared here; a grant
 * sets it from outside.
 */
#include "race/GameUIManager.h"

#include <algorithm>
#include <string>

#include "ads/RewardedAdManager.h"
#include "audio/AudioManager.h"
#include "bicycle/BicycleController.h"
#include "bicycle/MobileButtonHandler.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/NullSafe.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Tween.h"
#include "player/CurrencyManager.h"
#include "race/AppController.h"
#include "race/DriverController.h"
#include "race/GameManager.h"
#include "race/MegaStuntModeHandler.h"
#include "race/TimeManager.h"

namespace cranked {

namespace {
void Click() {
  if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySound("Click");
}
}  // namespace

void GameUIManager::Awake() { Instance = this; }

void GameUIManager::Start() {
  // A pause left over from an earlier scene is undone. The race controller runs its first
  // frame before this one (lower execution order), so the stunt track's 6 chances show.
  platform::Time::SetTimeScale(1.0f);
  if (GameManager* gm = GameManager::instance.get()) UpdateRespawnText(gm->RespawnChances);
}

void GameUIManager::ShowRespawnPanel() { StartRoutine(RespawnPanelCo()); }

platform::Routine GameUIManager::RespawnPanelCo() {
  co_await platform::Seconds{1.5f};
  SetActive(_respawnGlow, true);
  SetActive(FreeReSpawnPanel, true);
}

// The flag goes up before the routine starts, so a second call during the 1.5 s wait cannot start
// a second countdown. The routine lowers it only when the offer runs out; after a grant it stays
// up, and further calls do nothing until it is cleared.
void GameUIManager::ShowRespawnAdPanel() {
  if (AdPanelShowed) return;
  platform::Log::Info("RespawnPanelCalled");
  AdPanelShowed = true;
  StartRoutine(AdPanelkillCo());
}

platform::Routine GameUIManager::AdPanelkillCo() {
  co_await platform::Seconds{1.5f};
  SetActive(WatchAdToSpawnPanel, true);
  watchAd = false;
  if (AdFillTimerImg) AdFillTimerImg->SetFillAmount(1.0f);
  _timeToWait = 1.0f;
  // The ring and the grace second after it stand still while an ad covers the screen: the
  // rewarded ad the offer sells lasts as long as the ring, and a life earned by watching it
  // must still find the ride going. A grant (watchAd) ends the offer at any point.
  const platform::World& world = gameObject().world();
  // The fraction falls by 0.1 per second, so after 4 s the ring stands at 0.6 and after 10 s it is
  // empty. With the time scale at 0 deltaTime is 0, so a pause holds the ring too.
  while (_timeToWait > 0.0f) {
    if (watchAd) co_return;
    if (!RewardedAdManager::AdCoversScreen(world)) _timeToWait -= 0.1f * platform::Time::deltaTime();
    if (AdFillTimerImg) AdFillTimerImg->SetFillAmount(std::max(_timeToWait, 0.0f));
    co_await platform::EndOfFrame{};
  }
  // The second condition keeps the loop going while an ad is on screen even if the grace second is
  // used up.
  for (float grace = 1.0f; grace > 0.0f || RewardedAdManager::AdCoversScreen(world);) {
    if (watchAd) co_return;
    if (!RewardedAdManager::AdCoversScreen(world)) grace -= platform::Time::deltaTime();
    co_await platform::EndOfFrame{};
  }
  // A grant during the last wait can end up here without passing the check inside the loop, so it
  // is tested once more before the ride is failed.
  if (watchAd) co_return;
  SetActive(WatchAdToSpawnPanel, false);
  AdPanelShowed = false;
  GameManager* gm = GameManager::instance.get();
  // A nonzero mode is the stunt track, whose fail panel GameManager shows. Career mode is closed
  // here: the same 100 is recorded as the ride's reward and paid into the wallet, so the two
  // amounts must change together.
  if (AppController::SelectedMode != 0) {
    if (gm) gm->ShowMegaModePanelOnFail();
  } else {
    if (gm) gm->LevelsModeReward = 100;
    if (CurrencyManager* wallet = CurrencyManager::instance.get())
      wallet->AddCurrency(wallet->_coinsPref, 100);
    platform::PreferenceStore::Flush();  // the consolation coins survive whatever follows
    SetActive(LevelFailedPanel, true);
    ActiveRewardXBtn();
    if (TimeManager* clock = TimeManager::Instance.get()) {
      clock->_timeStart = false;
      clock->SetTimeTextOnFail();
    }
  }
  if (gm && gm->_currentCycle) {
    if (auto* driver = gm->_currentCycle->gameObject().GetComponent<DriverController>())
      SetActive(driver->_cycleSFXs, false);
  }
}

void GameUIManager::DisableControlInputs() {
  for (auto& b : controlButtons)
    if (b) b->buttonPressed = 0;
}

void GameUIManager::UpdateRespawnText(std::int32_t RespawnNum) {
  const platform::Color color = RespawnNum != 0 ? platform::Color(0, 1, 0, 1) : platform::Color(1, 0, 0, 1);
  for (auto* label : {&RespawnChancesText, &RespawnChancesText2}) {
    if (!*label) continue;
    (*label)->color = color;
    (*label)->text = std::to_string(RespawnNum);
    if (auto* tween = (*label)->gameObject().GetComponent<platform::Tween>()) tween->Restart();
  }
}

void GameUIManager::SetProgressSlider() {
  const MegaStuntModeHandler* track = MegaStuntModeHandler::Instance.get();
  const std::int32_t steps = track ? track->_curentCpNum : 0;
  if (_megaModeProgressSlider) _megaModeProgressSlider->SetValueWithoutNotify(static_cast<float>(steps));
  // Both counts become floats first; a whole-number division would give 0 until the last step.
  _currentpercent = static_cast<float>(steps) / static_cast<float>(MegaStuntModeHandler::kProgressSteps);
  platform::Log::Info(std::to_string(_currentpercent));
  // The cast drops the fraction, so 0.376 becomes 37 and 100% shows only when every step is done.
  // From here on the field holds a percentage, no longer a fraction.
  _currentpercent = static_cast<float>(static_cast<std::int32_t>(_currentpercent * 100.0f));
  platform::Log::Info(std::to_string(_currentpercent));
  const std::string text = std::to_string(static_cast<std::int32_t>(_currentpercent)) + "%";
  if (_progressText) _progressText->text = text;
  if (_compPanelText) _compPanelText->text = text;
}

void GameUIManager::PauseBtn() {
  Click();
  if (GameManager* gm = GameManager::instance.get(); gm && gm->Gameplaymusic) gm->Gameplaymusic->Pause();
  // Game time stops here, and with it the countdowns fed by deltaTime, until Resume or the Start
  // of a new scene sets the scale back to 1.
  platform::Time::SetTimeScale(0.0f);
  SetActive(pausePanel, true);
}

void GameUIManager::Resume() {
  Click();
  if (GameManager* gm = GameManager::instance.get(); gm && gm->Gameplaymusic) gm->Gameplaymusic->Play();
  platform::Time::SetTimeScale(1.0f);
  SetActive(pausePanel, false);
}

void GameUIManager::ActiveRewardXBtn() {
  // With no offers in the scene there is no index to draw, so this must come before the random
  // pick.
  if (RewardXBtns.empty()) return;
  const int i = platform::Random::Range(0, static_cast<int>(RewardXBtns.size()));
  SetActive(RewardXBtns[static_cast<std::size_t>(i)], true);
}

}  // namespace cranked
