#include "content/scenes/GameScenes.h"

#include "content/scenes/GameplayScene.h"
#include "content/scenes/MenuScene.h"
#include "content/scenes/SplashScene.h"
#include "platform/scenes/SceneManager.h"

namespace cranked {

void RegisterGameScenes(platform::SceneManager& scenes) {
  scenes.Register(kSplashScene, "Splash", BuildSplashScene);
  scenes.Register(kMainMenuScene, "MainMenu", BuildMenuScene);
  scenes.Register(kGameplayScene, "Gameplay", BuildGameplayScene);
}

}  // namespace cranked
