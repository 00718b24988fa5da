#pragma once
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Label.h"

namespace cranked {

// A coin label: shows the balance on its first frame and again on each change the wallet
// announces while the label is enabled.
class CurrencyUi : public platform::Behaviour {
 public:
  platform::Ref<platform::Label> _coinsText;  // may be missing

  void UpdateCoinsUi(const std::string& _currencyName);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  bool _updatedOnce = false;
  int subscription_ = 0;
};

}  // namespace cranked
