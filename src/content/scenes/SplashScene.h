#pragma once
#include "platform/core/Scene.h"
#include "platform/scenes/SceneBuild.h"

namespace cranked {

// Scene 0: the long-lived services, the title, a filling logo, a bar and the percent.
platform::SceneBuild BuildSplashScene(platform::Scene& scene);

}  // namespace cranked
