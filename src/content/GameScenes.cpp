#include "content/GameScenes.h"

#include "content/SplashScene.h"
#include "platform/scenes/SceneManager.h"

namespace cranked {

namespace {
// The menu and gameplay scenes are laid out by their own builders as they are written;
// until then they are empty scenes that carry their names.
platform::SceneBuild BuildEmptyScene(platform::Scene&) { co_return; }
}  // namespace

void RegisterGameScenes(platform::SceneManager& scenes) {
  scenes.Register(kSplashScene, "Splash", BuildSplashScene);
  scenes.Register(kMainMenuScene, "MainMenu", BuildEmptyScene);
  scenes.Register(kGameplayScene, "Gameplay", BuildEmptyScene);
}

}  // namespace cranked
