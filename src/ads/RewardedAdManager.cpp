#include "ads/RewardedAdManager.h"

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
  return network != nullptr && network->presentation().has_value();
}

void RewardedAdManager::Start() {
  instance = this;
  CreateRewardedAd();
}

void RewardedAdManager::CreateRewardedAd() {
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
  rewardedAd->OnAdClosed += [] {};
}

void RewardedAdManager::ShowRewardedAd(std::int32_t Num) {
  rewardNum = Num;
  if (rewardedAd && rewardedAd->IsLoaded()) {
    rewardedAd->Show();
    Log::Info("AdLoaded");
    return;
  }
  CreateRewardedAd();
  if (gameObject().world().activeScene().buildIndex() == kGameplayScene && RewardAdPanels::instance) {
    RewardAdPanels::instance->NoAdAvailable();
  }
  Log::Info("NotLoaded");
}

void RewardedAdManager::HandleUserEarnedReward() {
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

void RewardedAdManager::NoAdAvailablee() {
  if (RewardAdPanels::instance) RewardAdPanels::instance->NoAdAvailable();
  Log::Info("No Ad");
}

}  // namespace cranked
