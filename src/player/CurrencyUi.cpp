#include "player/CurrencyUi.h"

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "player/CurrencyManager.h"

namespace cranked {

void CurrencyUi::OnEnable() {
  subscription_ = CurrencyManager::coinsChangedEvent.AddListener(
      [this](const std::string& name) { UpdateCoinsUi(name); });
}

void CurrencyUi::OnDisable() {
  CurrencyManager::coinsChangedEvent.RemoveListener(subscription_);
  subscription_ = 0;
}

void CurrencyUi::Start() {
  if (_updatedOnce) return;
  if (!CurrencyManager::instance) {
    platform::Log::Warning("CurrencyManager is not assigned");
    return;
  }
  UpdateCoinsUi(CurrencyManager::instance->_coinsPref);
}

void CurrencyUi::UpdateCoinsUi(const std::string& _currencyName) {
  if (!_coinsText) return;
  const int coins = platform::PreferenceStore::ReadInt(_currencyName, 0);
  _coinsText->text = std::to_string(coins);
  _updatedOnce = true;
  platform::Log::Info(std::to_string(coins));
}

}  // namespace cranked
