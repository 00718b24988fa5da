/*
 * Stores the owning tab as its concrete type, so owner() can hand it back as a GarageTab.
 */
#include "menu/CharacterBtn.h"

#include "menu/SelectionManagerForCharacter.h"

namespace cranked {

GarageTab* CharacterBtn::owner() const { return _CSM.get(); }

void CharacterBtn::Attach(GarageTab& tab) { _CSM = dynamic_cast<SelectionManagerForCharacter*>(&tab); }

}  // namespace cranked
