#pragma once
#include <functional>

#include "ads/RewardedAdManager.h"
#include "platform/core/GameObject.h"

namespace cranked {

class MainMenu;

// What every panel of the menu scene is built on: the canvas it hangs from, the navigator
// its buttons drive, and the click sound for operations that do not play it themselves.
struct MenuContext {
  platform::GameObject& canvas;
  MainMenu& menu;
  std::function<void()> click;
};

// Rewarded-ad identifiers the menu requests (the grants live in RewardAdPanels).
inline constexpr int kAdUnlockLevel = 0, kAdBicycle = 1, kAdCharacter = 2, kAdFreeCoins = 5;

// An operation that asks the scene's rewarded-ad manager for ad `id` (nothing without one).
inline std::function<void()> RewardedAd(int id) {
  return [id] {
    if (RewardedAdManager::instance) RewardedAdManager::instance->ShowRewardedAd(id);
  };
}

}  // namespace cranked
