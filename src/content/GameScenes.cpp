#include "content/GameScenes.h"

#include "content/MenuScene.h"
#include "content/SplashScene.h"
#include "platform/scenes/SceneManager.h"

namespace cranked {

namespace {
// The gameplay scene is laid out by its own builder once written; until then it is an
// empty scene that carries its name.
platform::SceneBuild BuildEmptyScene(platform::Scene&) { co_return; }
}  // namespace

void RegisterGameScenes(platform::SceneManager& scenes) {
  scenes.Register(kSplashScene, "Splash", BuildSplashScene);
  scenes.Register(kMainMenuScene, "MainMenu", BuildMenuScene);
  scenes.Register(kGameplayScene, "Gameplay", BuildEmptyScene);
}

}  // namespace cranked
