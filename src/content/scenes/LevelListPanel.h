#pragma once
#include "content/scenes/MenuContext.h"

namespace cranked {

class LevelSelManager;

// The choice between the career and the stunt track (its best time or progress on its
// card). Sets `menu.ModeSelPanel`.
void BuildModeSelection(const MenuContext& m);

// The career's level list: a tile per level (number, lock, reward or best time, medal, the
// ad unlock) and PLAY. Sets `menu.LevelSelPanel`; returns the list's manager.
LevelSelManager& BuildLevelList(const MenuContext& m);

}  // namespace cranked
