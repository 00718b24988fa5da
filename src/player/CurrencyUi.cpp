/*
 * Keeps a text label in step with one balance. OnEnable subscribes to both wallet events, and
 * Start does the first draw if no event has done it yet. Both routes end in UpdateCoinsUi, which
 * gets only a key and reads the balance afresh.
 */
#include "player/CurrencyUi.h"

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "player/CurrencyManager.h"

namespace cranked {

bool CurrencyUi::ShowsCoins() const {
  return _currencyPref.empty() ||
         (CurrencyManager::instance && _currencyPref == CurrencyManager::instance->_coinsPref);
}

std::string CurrencyUi::Key() const {
  if (!_currencyPref.empty()) return _currencyPref;
  return CurrencyManager::instance ? CurrencyManager::instance->_coinsPref : std::string();
}

void CurrencyUi::OnEnable() {
  // Both events, filtered when they fire: which balance the label shows may be set after it
  // was enabled.
  coinSubscription_ = CurrencyManager::coinsChangedEvent.AddListener([this](const std::string& name) {
    if (ShowsCoins()) UpdateCoinsUi(name);
  });
  otherSubscription_ = CurrencyManager::gemsChangedEvent.AddListener([this](const std::string& name) {
    if (!ShowsCoins() && name == _currencyPref) UpdateCoinsUi(name);
  });
}

void CurrencyUi::OnDisable() {
  // The listeners capture this, so they must not outlive the object.
  CurrencyManager::coinsChangedEvent.RemoveListener(coinSubscription_);
  CurrencyManager::gemsChangedEvent.RemoveListener(otherSubscription_);
  coinSubscription_ = otherSubscription_ = 0;
}

void CurrencyUi::Start() {
  // An event between enabling and this call may already have filled the label.
  if (_updatedOnce) return;
  if (!CurrencyManager::instance) {
    platform::Log::Warning("CurrencyManager is not assigned");
    return;
  }
  UpdateCoinsUi(Key());
}

void CurrencyUi::UpdateCoinsUi(const std::string& _currencyName) {
  if (!_coinsText) return;
  // With no wallet the store is read directly, and a missing key shows 0 instead of the wallet's
  // default.
  const int balance = CurrencyManager::instance ? CurrencyManager::instance->GetBalance(_currencyName)
                                                : platform::PreferenceStore::ReadInt(_currencyName, 0);
  _coinsText->text = std::to_string(balance);
  _updatedOnce = true;
  platform::Log::Info(std::to_string(balance));
}

}  // namespace cranked
