#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ads/AdNetwork.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class World;
}

namespace cranked {

// Keeps one rewarded video loaded, shows it when a reward-offering button asks, and hands
// the identifier of the latest request to RewardAdPanels when the user earned the reward.
// Lives in each scene that offers rewards; the newest one to start is `instance`.
class RewardedAdManager : public platform::Behaviour {
 public:
  static inline platform::Ref<RewardedAdManager> instance;
  std::shared_ptr<platform::RewardedAd> rewardedAd;  // replaced (old one dropped) by each load
  std::string rewardedAdId{platform::AdNetwork::kTestRewardedUnit};
  std::int32_t rewardNum = 0;  // what the next earned-reward event grants

  // Whether a full-screen ad (rewarded or interstitial) covers the screen of `world` now.
  // Game time runs on under it, so timers the player races against pause while it is up and
  // the buttons under it do not act.
  static bool AdCoversScreen(const platform::World& world);

  void ShowRewardedAd(std::int32_t Num);
  void AdSkipped();
  void NoAdAvailablee();
  void CreateRewardedAd();

 protected:
  void Start() override;

 private:
  void HandleUserEarnedReward();
  bool earned_ = false;  // the ad on show has earned its reward
};

}  // namespace cranked
