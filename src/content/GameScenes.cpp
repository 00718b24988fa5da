#include "content/GameScenes.h"

#include "content/GameplayScene.h"
#include "content/SplashScene.h"
#include "platform/scenes/SceneManager.h"

namespace cranked {

namespace {
// The menu scene is laid out by its own builder as it is written; until then it is an
// empty scene that carries its name.
platform::SceneBuild BuildEmptyScene(platform::Scene&) { co_return; }
}  // namespace

void RegisterGameScenes(platform::SceneManager& scenes) {
  scenes.Register(kSplashScene, "Splash", BuildSplashScene);
  scenes.Register(kMainMenuScene, "MainMenu", BuildEmptyScene);
  scenes.Register(kGameplayScene, "Gameplay", BuildGameplayScene);
}

}  // namespace cranked
