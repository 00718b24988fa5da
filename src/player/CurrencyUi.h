#pragma once
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Label.h"

namespace cranked {

// A balance label: shows the balance on its first frame and again on each change of that
// balance the wallet announces while the label is enabled. By default it shows the coins;
// `_currencyPref` names another balance ("Crystals" for gems, "Xp" for experience).
class CurrencyUi : public platform::Behaviour {
 public:
  platform::Ref<platform::Label> _coinsText;  // may be missing
  std::string _currencyPref;                  // empty: the wallet's coin key

  void UpdateCoinsUi(const std::string& _currencyName);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  // The key this label shows.
  std::string Key() const;
  bool ShowsCoins() const;
  bool _updatedOnce = false;
  int coinSubscription_ = 0, otherSubscription_ = 0;
};

}  // namespace cranked
