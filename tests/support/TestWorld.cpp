/*
 * Builds a World for a test and clears the game's static choices, which would otherwise outlive
 * the World that set them.
 */
#include "support/TestWorld.h"

#include <cmath>

#include "app/GameIdentity.h"
#include "menu/AvatarsSel.h"
#include "menu/LevelSelManager.h"
#include "race/AppController.h"
#include "race/Loading.h"
#include "race/Splash.h"

namespace cranked::test {

void ResetGameStatics() {
  AppController::SelectedCycle = 0;
  AppController::SelectedCharacter = 0;
  AppController::SelectedLevelforVideo = 0;
  AppController::SelectedMode = 0;
  AppController::SelectedLevel = 0;
  AppController::SelectedChapter = 0;
  AppController::SelectedLevelId = 0;
  LevelSelManager::levelNumber = 1;
  Splash::sceneAfterSplash = kMainMenuScene;
  AvatarsSel::selectedAvatar = 0;
}

TestWorld::TestWorld(std::uint64_t seed, bool visuals) : world_(platform::WorldOptions{seed, true, visuals}) {
  platform::ApplicationInfo::Set(GameIdentity());
  ResetGameStatics();
}

void TestWorld::Seconds(float seconds, float dt) {
  // Rounded, not truncated: two seconds at 1/60 must give 120 frames even when the float quotient
  // falls a hair below.
  const int n = static_cast<int>(std::lround(seconds / dt));
  Frames(n, dt);
}

}  // namespace cranked::test
