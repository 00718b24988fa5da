#pragma once
#include "race/Loading.h"  // the scene indices

namespace platform {
class SceneManager;
}

namespace cranked {

// Registers the build's three scenes by index: 0 splash, 1 main menu, 2 gameplay.
void RegisterGameScenes(platform::SceneManager& scenes);

// Reads and checks every designer data file the scenes use (bicycles, riders, garage, skins,
// avatars, prizes, daily rewards, ads, house ads, the career levels and the stunt track, each
// track laid out and measured), so a broken one is found at start rather than when a scene
// first needs it. Throws DataError naming the file, the JSON path and the reason.
void CheckGameData();

}  // namespace cranked
