#pragma once
#include <cstdint>
#include <string>
#include <unordered_set>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace cranked {

// Told with the store key whose balance just changed.
using OnCoinsChangeEvent = platform::Event<const std::string&>;
using OnGemsChangeEvent = platform::Event<const std::string&>;

// The wallet: the one place through which coins are added to and taken from the player's
// balance in the preference store. Keeps no copy in memory; every operation reads the store.
// Lives from its first scene to the end of the run; a later duplicate destroys itself.
class CurrencyManager : public platform::Behaviour {
 public:
  static inline platform::Ref<CurrencyManager> instance;
  static inline OnCoinsChangeEvent coinsChangedEvent;  // after every change of the coin key
  static inline OnGemsChangeEvent gemsChangedEvent;    // after every change of any other key

  std::string _coinsPref = "Coins";  // store key of the coin balance

  void AddCoins(std::int32_t _coins);
  void SubtractCoins(std::int32_t _coins);
  std::int32_t GetCoins() const;
  // The balance under any key (coins, "Crystals", "Xp"): a missing key reads as its default,
  // a negative stored value as 0 (with one warning per key and run).
  std::int32_t GetBalance(const std::string& _pref) const;
  void AddCurrency(const std::string& _pref, std::int32_t _value);
  void SubtractCurrency(const std::string& _pref, std::int32_t _value);

  void SetDefaults(std::int32_t coinDefault, std::int32_t gemsDefault) {
    _CoinDefaultValue = coinDefault;
    _GemsDefaultValue = gemsDefault;
  }

 protected:
  void Awake() override;

 private:
  bool IsCoinKey(const std::string& pref) const { return pref == _coinsPref; }
  std::int32_t DefaultFor(const std::string& pref) const;
  void Announce(const std::string& pref);

  std::int32_t _CoinDefaultValue = 0;                       // the balance written on the very first start
  std::int32_t _GemsDefaultValue = 0;                       // default for any other key
  mutable std::unordered_set<std::string> warnedNegative_;  // keys found negative or of another kind
};

}  // namespace cranked
