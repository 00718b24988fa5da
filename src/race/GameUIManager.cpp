#include "race/GameUIManager.h"

#include "bicycle/MobileButtonHandler.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace cranked {

void GameUIManager::Awake() { Instance = this; }

void GameUIManager::ShowRespawnPanel() { StartRoutine(RespawnPanelCo()); }

platform::Routine GameUIManager::RespawnPanelCo() {
  co_await platform::Seconds{1.5f};
  if (_respawnGlow) _respawnGlow->SetActive(true);
  if (FreeReSpawnPanel) FreeReSpawnPanel->SetActive(true);
}

void GameUIManager::ShowRespawnAdPanel() {
  if (AdPanelShowed) return;
  platform::Log::Info("RespawnPanelCalled");
  AdPanelShowed = true;
  StartRoutine(AdPanelkillCo());
}

platform::Routine GameUIManager::AdPanelkillCo() {
  co_await platform::Seconds{1.5f};
  if (WatchAdToSpawnPanel) WatchAdToSpawnPanel->SetActive(true);
  watchAd = false;
  _timeToWait = 1.0f;
  while (_timeToWait > 0.0f) {
    if (watchAd) co_return;
    _timeToWait -= 0.1f * platform::Time::deltaTime();
    co_await platform::EndOfFrame{};
  }
  if (watchAd) co_return;
  co_await platform::Seconds{1.0f};
  if (WatchAdToSpawnPanel) WatchAdToSpawnPanel->SetActive(false);
  AdPanelShowed = false;
  // What a failed ride then shows (failure panel, reward, clock) belongs to the race flow.
}

void GameUIManager::DisableControlInputs() {
  for (auto& b : controlButtons)
    if (b) b->buttonPressed = 0;
}

}  // namespace cranked
