#pragma once
#include "platform/scenes/SceneManager.h"

namespace cranked {

// Scene 2, the ride: spawn points, the gameplay camera, the race controller with the
// bicycles, the career levels and the stunt track, the race clock, the HUD with its panels,
// the finish effects, the loader and the rewarded ads. The race controller places the chosen
// track and bicycle on its first frame.
platform::SceneBuild BuildGameplayScene(platform::Scene& scene);

}  // namespace cranked
