/*
 * Registers the splash, main menu and gameplay scenes with the scene manager, pairing each scene's
 * id with its name and the function that builds it.
 */
#include "content/GameScenes.h"

#include "content/GameplayScene.h"
#include "content/MenuScene.h"
#include "content/SplashScene.h"
#include "platform/scenes/SceneManager.h"

namespace cranked {

void RegisterGameScenes(platform::SceneManager& scenes) {
  scenes.Register(kSplashScene, "Splash", BuildSplashScene);
  scenes.Register(kMainMenuScene, "MainMenu", BuildMenuScene);
  scenes.Register(kGameplayScene, "Gameplay", BuildGameplayScene);
}

}  // namespace cranked
