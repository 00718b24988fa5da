#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class GameObject;
}

namespace cranked {

class CarSelectionManager;
class LevelSelManager;
class MainMenu;
class SelectionManagerForCharacter;

// Turns an earned rewarded ad into its grant, by reward identifier, and shows the 2-second
// feedback panels (reward received, ad skipped, no ad available). One lives in each scene
// that offers rewards and publishes itself on its first frame.
//
// Reward identifiers: 0 unlock the level chosen for the ad, 1 one more watched ad for the
// selected bicycle, 2 the same for the selected character, 3 and 4 the ride's reward two and
// three times (the extra paid on top of what the finish paid),
// 5 1000 coins (main menu; hides the watch-ad-for-coins offer), 6 one free spin,
// 7 an extra respawn. Any other identifier grants nothing.
class RewardAdPanels : public platform::Behaviour {
 public:
  static constexpr std::int32_t kFreeCoins = 1000;
  static constexpr float kPanelSeconds = 2.0f;  // scaled: a paused game holds a panel

  platform::Ref<platform::GameObject> reward;                     // reward-received panel
  platform::Ref<platform::GameObject> skipped;                    // ad-skipped panel
  platform::Ref<platform::GameObject> failed;                     // no-ad panel
  platform::Ref<MainMenu> _FmManager;                             // menu scene only
  platform::Ref<SelectionManagerForCharacter> _playerSelManager;  // menu scene only
  platform::Ref<CarSelectionManager> _CSM;                        // menu scene only
  platform::Ref<LevelSelManager> _LSM;                            // menu scene only
  static inline platform::Ref<RewardAdPanels> instance;

  // How the grants reach the menu and race classes: the scene builders bind these to the
  // objects above (menu) or to the race controller (gameplay). An unbound one logs a
  // warning naming what is missing and grants nothing.
  std::function<void()> unlockLevelWithAd;       // 0: _LSM's UnlockLevelWithAd
  std::function<void()> cycleWatchedAd;          // 1: _CSM's CheckWatchedAdofSpecificWeapon
  std::function<void()> characterWatchedAd;      // 2: _playerSelManager's CheckWatchedAdofSpecificWeapon
  std::function<void()> reward2xCo;              // 3: starts the race controller's Reward2xCo
  std::function<void()> reward3xCo;              // 4: starts the race controller's Reward3xCo
  std::function<void()> giveExtraRespawnChance;  // 7: the race controller's GiveExtraRespawnChance
  std::function<platform::GameObject*()> watchAdToGetCoins;  // 5: _FmManager's WatchAdToGetCoins panel

  void CheckAndGiveReward(std::int32_t RewardNum);
  void RewardSuccess();
  void SkippedAd();
  // The no-ad panel, saying there is no ad to show right now, or (Offline) that the device
  // has no connection.
  void NoAdAvailable();
  void Offline();
  std::string noAdText = "No ad available right now. Please try again later";
  std::string offlineText = "You are offline: connect to the internet to watch a video";

  void UnlockLevel();
  void UnlockCycle();
  void UnlockCharacter();
  void DoubleReward();
  void TrippleReward();
  void FreeCoinsAddMainMenu();
  void _1FreeSpin();
  void ExtraLife();
  void FreeCoinsAddGamePLay();
  void UnlockWithAd() {}  // bound in the scenes; grants nothing by design

 protected:
  void Start() override;

 private:
  platform::Routine RewardPanelCo();
  platform::Routine SkippedPanelCo();
  platform::Routine AdPanelkillCo();
  void SetFailedText(const std::string& text);
  static void Call(const std::function<void()>& grant, const char* missing);
};

}  // namespace cranked
