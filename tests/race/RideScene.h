#pragma once
#include <cstdint>
#include <functional>

#include "content/scenes/GameScenes.h"
#include "menu/LevelSelManager.h"
#include "platform/core/GameObject.h"
#include "platform/scenes/SceneManager.h"
#include "player/CurrencyManager.h"
#include "race/AppController.h"
#include "race/GameManager.h"
#include "race/GameUIManager.h"
#include "race/TimeManager.h"
#include "support/TestWorld.h"

namespace cranked {

inline bool Shown(const platform::Ref<platform::GameObject>& g) { return g && g->ActiveInHierarchy(); }

// The real gameplay scene, loaded directly with a ride selection.
class Ride {
 public:
  // `beforeStart` may change the scene's race controller before its first frame.
  Ride(int mode, int level, std::uint64_t seed = 1, const std::function<void(GameManager&)>& beforeStart = {})
      : tw_(seed) {
    AppController::SelectedMode = mode;
    AppController::SelectedCycle = 0;
    AppController::SelectedCharacter = 0;
    LevelSelManager::levelNumber = level;
    auto& scenes = platform::SceneManager::Of(tw_.world());
    RegisterGameScenes(scenes);
    scenes.LoadNow(kGameplayScene);
    if (beforeStart) beforeStart(*GameManager::instance);
    tw_.Frame();
  }
  test::TestWorld& tw() { return tw_; }
  GameManager& gm() { return *GameManager::instance; }
  GameUIManager& hud() { return *GameUIManager::Instance; }
  TimeManager& clock() { return *TimeManager::Instance; }
  std::int32_t coins() const { return CurrencyManager::instance->GetCoins(); }
  // Game seconds until `done` holds (checked once per frame), or -1 past `limit`.
  float Until(const std::function<bool()>& done, float limit) {
    for (float t = 0.0f; t <= limit; t += test::TestWorld::kFrameTime) {
      if (done()) return t;
      tw_.Frame();
    }
    return -1.0f;
  }
  void Run(float seconds) {
    Until([] { return false; }, seconds);
  }

 private:
  test::TestWorld tw_;
};

}  // namespace cranked
