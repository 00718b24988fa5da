#include "player/CurrencyManager.h"
#include <algorithm>
#include <climits>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "player/PrefKeys.h"

namespace cranked {

using platform::PreferenceStore;

void CurrencyManager::Awake() {
  if (instance && instance.get() != this) {
    platform::GameObject::Destroy(gameObject());  // goes at the end of the frame
  } else {
    instance = this;
    if (!gameObject().transform().parent()) platform::GameObject::DontDestroyOnLoad(gameObject());
  }
  if (!PreferenceStore::HasKey(keys::kFirstTimeUpdate)) {
    // A balance already stored is never reset, even when the marker key was lost.
    if (!PreferenceStore::HasKey(_coinsPref)) PreferenceStore::WriteInt(_coinsPref, _CoinDefaultValue);
    PreferenceStore::WriteInt(keys::kFirstTimeUpdate, 1);
  }
}

std::int32_t CurrencyManager::DefaultFor(const std::string& pref) const {
  return IsCoinKey(pref) ? _CoinDefaultValue : _GemsDefaultValue;
}

void CurrencyManager::Announce(const std::string& pref) {
  OnCoinsChangeEvent& event = IsCoinKey(pref) ? coinsChangedEvent : gemsChangedEvent;
  if (event.HasListeners()) event.Invoke(pref);
}

void CurrencyManager::AddCoins(std::int32_t _coins) { AddCurrency(_coinsPref, _coins); }

void CurrencyManager::SubtractCoins(std::int32_t _coins) { SubtractCurrency(_coinsPref, _coins); }

std::int32_t CurrencyManager::GetCoins() const { return GetBalance(_coinsPref); }

std::int32_t CurrencyManager::GetBalance(const std::string& _pref) const {
  const std::int32_t stored = PreferenceStore::ReadInt(_pref, DefaultFor(_pref));
  // A key that holds a float or a text reads as the default whatever default is asked for.
  const bool otherKind = PreferenceStore::HasKey(_pref) &&
                         PreferenceStore::ReadInt(_pref, 0) != PreferenceStore::ReadInt(_pref, 1);
  if (otherKind) {
    if (warnedNegative_.insert(_pref).second)
      platform::Log::Warning("balance \"" + _pref + "\" holds no whole number; read as " +
                             std::to_string(stored));
    return std::max(stored, 0);
  }
  if (stored >= 0) return stored;
  // No payment can leave a balance below 0; a negative one is damage and counts as 0. The
  // stored value is left alone until the next payment writes over it.
  if (warnedNegative_.insert(_pref).second)
    platform::Log::Warning("balance \"" + _pref + "\" holds " + std::to_string(stored) + "; read as 0");
  return 0;
}

void CurrencyManager::AddCurrency(const std::string& _pref, std::int32_t _value) {
  const std::int32_t balance = GetBalance(_pref);
  // 32-bit balances; widen so a huge gift cannot wrap the sum.
  const std::int64_t sum = static_cast<std::int64_t>(balance) + _value;
  PreferenceStore::WriteInt(_pref, static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, INT32_MAX)));
  Announce(_pref);
}

void CurrencyManager::SubtractCurrency(const std::string& _pref, std::int32_t _value) {
  const std::int32_t balance = GetBalance(_pref);
  const std::int64_t rest = static_cast<std::int64_t>(balance) - _value;
  if (rest < 0) {
    platform::Log::Info("'dont have enough coins");
    return;
  }
  PreferenceStore::WriteInt(_pref, static_cast<std::int32_t>(std::min<std::int64_t>(rest, INT32_MAX)));
  Announce(_pref);
}

}  // namespace cranked
