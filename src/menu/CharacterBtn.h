#pragma once
#include "menu/GarageItemBtn.h"

namespace cranked {

class SelectionManagerForCharacter;

// A character button of the garage row.
class CharacterBtn : public GarageItemBtn {
 public:
  platform::Ref<SelectionManagerForCharacter> _CSM;
  GarageTab* owner() const override;
  void Attach(GarageTab& tab) override;
};

}  // namespace cranked
