#pragma once
#include "platform/scenes/SceneManager.h"

namespace cranked {

// Scene 1, the main menu: a small 3D backdrop (the chosen bicycle and rider on a stand,
// the garage stands, three cameras switched by the navigator) and the menu's panels: main
// menu, mode selection, level list, garage (bicycle and character tabs), settings, and the
// rewarded-ad offers. Buttons are named after the operation they run.
platform::SceneBuild BuildMenuScene(platform::Scene& scene);

}  // namespace cranked
