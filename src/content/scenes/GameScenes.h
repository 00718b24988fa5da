#pragma once
#include "race/Loading.h"  // the scene indices

namespace platform {
class SceneManager;
}

namespace cranked {

// Registers the build's three scenes by index: 0 splash, 1 main menu, 2 gameplay.
void RegisterGameScenes(platform::SceneManager& scenes);

}  // namespace cranked
