#pragma once
#include "content/loaders/GarageData.h"
#include "content/scenes/MenuBackdrop.h"
#include "content/scenes/MenuContext.h"

namespace cranked {

class CarSelectionManager;
class SelectionManagerForCharacter;

// The garage's two tabs, which the rewarded ads and the paint panel reach.
struct GarageTabs {
  CarSelectionManager& bicycles;
  SelectionManagerForCharacter& riders;
  platform::GameObject& bicycleTab;  // the bicycle tab's panel, which holds PAINT
};

// The garage: the BICYCLES and RIDERS tabs over the stands of `set`, each with its item row,
// name, unlock offers and next step, the bicycle tab's stats, and the "not enough" dialogs.
// `garage` (kept by `dataHolder`, which also renders the item thumbnails) is what the tabs
// list. Sets the navigator's garage panels; built hidden.
GarageTabs BuildGaragePanel(const MenuContext& m, platform::GameObject& dataHolder, GarageData& garage,
                            const MenuBackdrop& set);

// The celebration over the garage's right column after a purchase. Sets
// `menu._UnlockConfetti` and `menu.CelebPar`.
void BuildUnlockCelebration(const MenuContext& m);

// The paint panel opened from the garage's PAINT: a palette that paints the frame of the
// bicycle on `showStand` and of the garage's. Sets `menu.CustomizePanel` and `menu.fcp`.
void BuildPaintPanel(const MenuContext& m, MenuStand& showStand, const GarageTabs& tabs);

}  // namespace cranked
