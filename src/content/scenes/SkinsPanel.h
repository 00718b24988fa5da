#pragma once
#include <memory>
#include <vector>

#include "content/loaders/ProfileData.h"
#include "content/scenes/MenuContext.h"
#include "platform/render/Material.h"

namespace cranked {

class MenuStand;

// The skin shop: the paint jobs of `skins` (their materials `skinMaterials`) tried on the
// bicycle on `showStand`, with price, buy, select and the "not enough coins" and "unlocked"
// dialogs. Sets `menu.SkinsPanel`; built hidden.
void BuildSkinsPanel(const MenuContext& m, const std::vector<SkinDef>& skins,
                     const std::vector<std::shared_ptr<platform::Material>>& skinMaterials,
                     MenuStand& showStand);

}  // namespace cranked
