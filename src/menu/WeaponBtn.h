#pragma once
#include "menu/GarageItemBtn.h"

namespace cranked {

class CarSelectionManager;

// A bicycle button of the garage row; a press also refreshes the stat bars.
class WeaponBtn : public GarageItemBtn {
 public:
  platform::Ref<CarSelectionManager> _CSM;
  void OnSelectCharacter() override;
  GarageTab* owner() const override;
  void Attach(GarageTab& tab) override;
};

}  // namespace cranked
