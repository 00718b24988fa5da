/*
 * Links a garage row button to the bicycle tab.
 */
#include "menu/WeaponBtn.h"

#include "menu/CarSelectionManager.h"

namespace cranked {

GarageTab* WeaponBtn::owner() const { return _CSM.get(); }

void WeaponBtn::OnSelectCharacter() {
  GarageItemBtn::OnSelectCharacter();
  if (_CSM) _CSM->UpdateStatFillImg();
}

// A tab of another type casts to null, leaving the button without an owner.
void WeaponBtn::Attach(GarageTab& tab) { _CSM = dynamic_cast<CarSelectionManager*>(&tab); }

}  // namespace cranked
