#pragma once
#include <vector>

#include "content/scenes/MainMenuPanel.h"
#include "content/scenes/MenuContext.h"
#include "platform/ui/Sprite.h"

namespace cranked {

// The profile modal: the player's name with SAVE, a grid of `avatars` to choose from, and
// DONE; the choice shows at once on the top bar's `badge`. Sets `menu.ProfilePanel`; built
// hidden.
void BuildProfilePanel(const MenuContext& m, const std::vector<platform::SpriteRef>& avatars,
                       const PlayerBadge& badge);

}  // namespace cranked
