/*
 * Holds one rewarded ad at a time and turns its events into a grant or a message. ShowRewardedAd
 * stores the reward number and shows the ad if it is loaded; the earned event then pays that
 * number through RewardAdPanels and loads the next ad. The earned_ flag links the earned and
 * closed events, so a close without a reward is reported as skipped.
 */
#include "ads/RewardedAdManager.h"

#include <utility>

#include "ads/AdsManager.h"
#include "ads/RewardAdPanels.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "race/Loading.h"

namespace cranked {

using platform::Log;

bool RewardedAdManager::AdCoversScreen(const platform::World& world) {
  const auto* network = world.GetSystem<platform::AdNetwork>();
  // A world with no ad network counts as not covered.
  return network != nullptr && network->presentation().has_value();
}

void RewardedAdManager::Start() {
  instance = this;
  CreateRewardedAd();
}

void RewardedAdManager::CreateRewardedAd() {
  // The switch is read at each creation, so a change takes effect from the next ad. Without an
  // AdsManager the normal unit is used.
  const bool test = AdsManager::instance && AdsManager::instance->showTestAds;
  const std::string unit = test ? std::string(platform::AdNetwork::kTestRewardedUnit) : rewardedAdId;
  rewardedAd = std::make_shared<platform::RewardedAd>(unit);
  rewardedAd->LoadAd(platform::AdRequest{});
  platform::Ref<RewardedAdManager> self = this;
  rewardedAd->OnAdLoaded += [] { Log::Info("HandleRewardedAdLoaded"); };
  rewardedAd->OnAdOpening += [] {};
  rewardedAd->OnAdFailedToShow += [](const platform::AdError&) { Log::Info("HandleRewardedAdFailedToShow"); };
  rewardedAd->OnUserEarnedReward += [self](const platform::AdReward&) {
    if (self) self->HandleUserEarnedReward();
  };
  // Closed without the reward earned: the player is told why nothing came.
  rewardedAd->OnAdClosed += [self] {
    // The exchange reads and clears the flag in one step, so one earned reward silences one close.
    // The flag belongs to the manager, not the ad, because rewardedAd may already hold the next
    // one.
    if (self && !std::exchange(self->earned_, false)) self->AdSkipped();
  };
}

void RewardedAdManager::ShowRewardedAd(std::int32_t Num) {
  // Stored before the show, as the earned event carries no reward number of ours.
  rewardNum = Num;
  if (rewardedAd && rewardedAd->IsLoaded()) {
    earned_ = false;
    rewardedAd->Show();
    Log::Info("AdLoaded");
    return;
  }
  // The new ad does not show itself once loaded; the player has to ask again.
  CreateRewardedAd();
  // Every scene says why nothing plays: offline, or no ad to show yet.
  if (RewardAdPanels* panels = RewardAdPanels::instance.get()) {
    if (platform::AdNetwork::Of(gameObject().world()).Reachable()) {
      panels->NoAdAvailable();
    } else {
      panels->Offline();
    }
  }
  Log::Info("NotLoaded");
}

void RewardedAdManager::HandleUserEarnedReward() {
  // Set first, so that a close following the reward is not taken for a skip. This and the reload
  // below happen even when no panels exist to pay the grant.
  earned_ = true;
  Log::Info("RewardGiven");
  if (RewardAdPanels::instance) {
    RewardAdPanels::instance->CheckAndGiveReward(rewardNum);
    RewardAdPanels::instance->RewardSuccess();
  } else {
    Log::Warning("RewardAdPanels is not assigned");
  }
  CreateRewardedAd();
  Log::Info("HandleUserEarnedReward");
}

void RewardedAdManager::AdSkipped() {
  if (RewardAdPanels::instance) RewardAdPanels::instance->SkippedAd();
  Log::Info("Ad Skipped");
}

// Gives the same message as the online case of ShowRewardedAd, but requests no new ad.
void RewardedAdManager::NoAdAvailablee() {
  if (RewardAdPanels::instance) RewardAdPanels::instance->NoAdAvailable();
  Log::Info("No Ad");
}

}  // namespace cranked
